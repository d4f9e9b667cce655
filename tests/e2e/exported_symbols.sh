#!/usr/bin/env bash
# Each plug-in binary exports its format's entry points and nothing else: JUCE and the engine are
# linked in statically, and any of their symbols left visible could bind to another plug-in's
# copy (another JUCE version) in the same host process.
# Usage: exported_symbols.sh ARTEFACTS_DIR   (the Velmora_artefacts/<config> folder)
set -u
artefacts=$1
failures=0

check() { # binary, expected entry points...
    local binary=$1
    shift
    if [ ! -f "$binary" ]; then
        echo "FAIL: no binary at $binary"
        failures=$((failures + 1))
        return
    fi
    local exported expected
    exported=$(nm -D --defined-only "$binary" | awk '{ print $NF }' | sort -u)
    expected=$(printf '%s\n' "$@" | sort -u)
    local count
    count=$(grep -c . <<<"$exported")
    if [ "$exported" = "$expected" ]; then
        echo "ok: $(basename "$binary") exports $count symbols: $(tr '\n' ' ' <<<"$exported")"
    else
        echo "FAIL: $(basename "$binary") exports $count symbols; unexpected (first 20):"
        comm -23 <(echo "$exported") <(echo "$expected") | head -n 20
        echo "missing: $(comm -13 <(echo "$exported") <(echo "$expected") | tr '\n' ' ')"
        failures=$((failures + 1))
    fi
}

check "$artefacts/VST3/Velmora.vst3/Contents/x86_64-linux/Velmora.so" GetPluginFactory ModuleEntry ModuleExit
check "$artefacts/LV2/Velmora.lv2/libVelmora.so" lv2_descriptor lv2ui_descriptor

[ $failures -eq 0 ]
