#!/usr/bin/env bash
# Builds everything (Release) and runs the whole test suite, then the state tests under sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh

jobs=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

# The code that reads untrusted bytes (saved states, XML, MIDI, sample files, the assistant's
# replies), much of it beside the audio thread: its tests run again under AddressSanitizer with UndefinedBehaviorSanitizer (any
# finding fails the run), with the editor opened and closed 50 times for LeakSanitizer, then the
# fuzz targets for a few seconds each; the concurrency test runs under ThreadSanitizer. These builds hold only those tests (and the tool they run), at -O1.
# JUCE is instrumented too: with AddressSanitizer alone in the first build (its file readers are
# fuzzed; its own code is not free of undefined behaviour), fully for ThreadSanitizer, which must
# see every access. Clang, when present, builds the first one so the fuzz targets use libFuzzer.
sanitizer_build() { # folder, sanitizers, JUCE sanitizers ("" = JUCE plain), test patterns, flags, cmake args...
    local folder=$1 sanitize=$2 juce=$3 patterns=$4 flags=$5
    shift 5
    cmake -S . -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O1 -g1" \
        -DVELMORA_SANITIZE="$sanitize" -DVELMORA_SANITIZE_JUCE="$([ -n "$juce" ] && echo ON || echo OFF)" \
        -DVELMORA_JUCE_SANITIZE="$juce" -DVELMORA_TEST_PATTERN="$patterns" \
        -DVELMORA_BUILD_PLUGIN=OFF -DVELMORA_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS="$flags" "$@" >/dev/null
    # The level asked for is the level built: nothing may append another -O after it.
    if grep -q -- '-O[23s]\b' "$folder/compile_commands.json"; then
        echo "run-tests: $folder compiles at an optimisation level other than -O1" >&2
        exit 1
    fi
    cmake --build "$folder" -j "$jobs"
}

asan_dir=build-asan
compilers=()
if command -v clang++ >/dev/null && command -v clang >/dev/null; then
    asan_dir=build-asan-clang
    compilers=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
fi
sanitizer_build "$asan_dir" address,undefined address 'PluginState*;PlayingState*;SafeXml*;MidiMalformed*;SampleFile*;Assistant*;EditorLifetime*;RoomReverb*;StereoChorus*;VoiceKernel*' \
    -fno-sanitize-recover=undefined -DVELMORA_FUZZ=ON "${compilers[@]}"
export ASAN_OPTIONS=abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1
"$asan_dir"/tests/velmora-tests --gtest_filter='PluginState*:PlayingState*:SafeXml*:MidiMalformed*:SampleFiles*:Assistant*:AskFixture*:EditorLifetime.*:RoomReverb.*:StereoChorus.*:VoiceKernel*'

# Each fuzz target starts from its seeds; the corpus it grows is thrown away. A crash, an input
# that runs over 10 s or a single allocation over 1 GB fails the run.
# The input that found a fault is kept in $asan_dir/fuzz-findings.
fuzz_log=$(mktemp)
mkdir -p "$asan_dir/fuzz-findings"
for target in "$asan_dir"/tests/fuzz/fuzz-*; do
    name=${target##*/fuzz-}
    corpus=$(mktemp -d)
    if ! "$target" -max_total_time=5 -timeout=10 -malloc_limit_mb=1024 -rss_limit_mb=4096 \
        -artifact_prefix="$asan_dir/fuzz-findings/$name-" "$corpus" "tests/fuzz/seeds/$name" >"$fuzz_log" 2>&1; then
        tail -n 60 "$fuzz_log" >&2
        echo "run-tests: the $name fuzz target found a fault (input in $asan_dir/fuzz-findings)" >&2
        exit 1
    fi
    echo "fuzz $name: $(grep -o 'Done [0-9]* runs' "$fuzz_log" | tail -n 1)" >&2
    rm -rf "$corpus"
done
rm -f "$fuzz_log"
unset ASAN_OPTIONS UBSAN_OPTIONS

sanitizer_build build-tsan thread thread 'PluginState*' ""
TSAN_OPTIONS=halt_on_error=1 build-tsan/tests/velmora-tests --gtest_filter='*Concurrency*'
