#!/usr/bin/env bash
# Builds Velmora (Release), installs the VST3 and LV2 plug-ins for the current user and renders
# the demo phrase to a WAV file, whose path it prints last.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target Velmora_VST3 Velmora_LV2 Velmora_Standalone velmora-render

artefacts=build/src/plugin/format/Velmora_artefacts/Release
mkdir -p "$HOME/.vst3" "$HOME/.lv2"
rm -rf "$HOME/.vst3/Velmora.vst3" "$HOME/.lv2/Velmora.lv2"
cp -R "$artefacts/VST3/Velmora.vst3" "$HOME/.vst3/"
cp -R "$artefacts/LV2/Velmora.lv2" "$HOME/.lv2/"
echo "Installed $HOME/.vst3/Velmora.vst3 and $HOME/.lv2/Velmora.lv2" >&2

mkdir -p out
./build/tools/velmora-render --demo --preset "Instruments: Electric Piano" --out out/velmora-demo.wav --quiet
echo "$(pwd)/out/velmora-demo.wav"
