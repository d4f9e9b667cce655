#!/usr/bin/env bash
# The standard plug-in validators against the built bundles:
#   validators.sh pluginval VST3|LV2 ARTEFACTS_DIR
#       pluginval at strictness 10, editor tests included (on a virtual X server), once per seed;
#   validators.sh steinberg ARTEFACTS_DIR
#       Steinberg's VST3 validator in extensive mode.
# ARTEFACTS_DIR is the Velmora_artefacts/<config> folder.
#
# The validators are prebuilt programs kept beside the checkout, in ../shared/validators (a
# worktree looks beside its main checkout too; VELMORA_VALIDATORS names another folder). Where
# there are none, as in a fresh clone, the check says so and exits with 77, which CTest reports
# as skipped.
#
# pluginval's parameter fuzzing and state values depend on its seed. It runs with three fixed
# seeds, so a result can always be repeated: 0x705886f and 0x3, which once caught a state restore
# that left switches at the host's value, and 0x5eed1. A failure prints the command that repeats it.
# VELMORA_PLUGINVAL_SEEDS="a b c" picks them instead; VELMORA_VALIDATOR_LOGS=DIR keeps the logs.
set -u

skipped=77
mode=${1:-}
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)

find_validators() {
    local candidates=()
    [ -n "${VELMORA_VALIDATORS:-}" ] && candidates+=("$VELMORA_VALIDATORS")
    candidates+=("$repo/../shared/validators")
    local common
    if common=$(git -C "$repo" rev-parse --path-format=absolute --git-common-dir 2>/dev/null); then
        candidates+=("$(dirname "$common")/../shared/validators")
    fi
    for dir in "${candidates[@]}"; do
        if [ -x "$dir/pluginval" ] && [ -x "$dir/vst3-validator" ]; then
            (cd "$dir" && pwd)
            return 0
        fi
    done
    return 1
}

if ! validators=$(find_validators); then
    echo "SKIPPED: no plug-in validators beside this checkout (looked for ../shared/validators" \
         "with pluginval and vst3-validator; VELMORA_VALIDATORS may name the folder)."
    exit $skipped
fi

case "$mode" in
    pluginval) format=${2:-}; artefacts=${3:-} ;;
    steinberg) format=VST3; artefacts=${2:-} ;;
    *) echo "usage: $0 pluginval VST3|LV2 ARTEFACTS_DIR | $0 steinberg ARTEFACTS_DIR"; exit 2 ;;
esac
case "$format" in
    VST3) bundle="$artefacts/VST3/Velmora.vst3" ;;
    LV2) bundle="$artefacts/LV2/Velmora.lv2" ;; # pluginval's LV2 host wants the absolute path
    *) echo "unknown format '$format'"; exit 2 ;;
esac
[ -d "$bundle" ] || { echo "FAIL: no bundle at $bundle"; exit 1; }
bundle=$(cd "$bundle" && pwd)

# The plug-in writes its user folder under HOME: a scratch one keeps the real one untouched.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME="$scratch" XDG_CONFIG_HOME="$scratch/.config" XDG_DATA_HOME="$scratch/.local/share"

if [ "$mode" = steinberg ]; then
    start=$SECONDS
    "$validators/vst3-validator" -e "$bundle" >"$scratch/log" 2>&1
    status=$?
    summary=$(grep -E "^Result: " "$scratch/log" | tail -n 1)
    if [ $status -eq 0 ]; then
        echo "ok: Steinberg's VST3 validator, extensive mode: ${summary:-passed} ($((SECONDS - start)) s)"
        exit 0
    fi
    grep -E "\[(Failed|Error)\]|ERROR|Failed" "$scratch/log" | head -n 60
    echo "FAIL: Steinberg's VST3 validator exited with $status: $summary"
    exit 1
fi

# The editor tests need an X server: a private virtual one, on a display number it picks itself
# (-displayfd), so several of these checks can run at once.
command -v Xvfb >/dev/null || { echo "FAIL: Xvfb is missing (tools/install-deps.sh installs it)"; exit 1; }
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null; wait $xvfb_pid 2>/dev/null; rm -rf "$scratch"' EXIT
for _ in $(seq 100); do
    [ -s "$scratch/display" ] && break
    sleep 0.1
done
[ -s "$scratch/display" ] || { cat "$scratch/xvfb.log"; echo "FAIL: Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -n 1 "$scratch/display")"

if [ -n "${VELMORA_PLUGINVAL_SEEDS:-}" ]; then
    read -r -a seeds <<<"$VELMORA_PLUGINVAL_SEEDS"
else
    seeds=(0x705886f 0x3 0x5eed1)
fi

failures=0
for seed in "${seeds[@]}"; do
    start=$SECONDS
    # pluginval also takes its options from variables (SKIP_GUI_TESTS=1 and the like), which a CI
    # job might have set: those that the command line does not override are cleared.
    env -u SKIP_GUI_TESTS -u DISABLED_TESTS -u SAMPLE_RATES -u BLOCK_SIZES -u REPEAT -u RANDOMISE \
        -u VST3VALIDATOR -u DATA_FILE \
        "$validators/pluginval" --strictness-level 10 --random-seed "$seed" --timeout-ms 300000 \
        --validate "$bundle" >"$scratch/log" 2>&1
    status=$?
    [ -n "${VELMORA_VALIDATOR_LOGS:-}" ] && mkdir -p "$VELMORA_VALIDATOR_LOGS" \
        && cp "$scratch/log" "$VELMORA_VALIDATOR_LOGS/pluginval-$format-$seed.log"
    if [ $status -eq 0 ] && grep -q "SUCCESS" "$scratch/log"; then
        echo "ok: pluginval $format, strictness 10, seed $seed ($((SECONDS - start)) s)"
    else
        failures=$((failures + 1))
        grep -nE "^!!!|FAILED|\*\*\* FAILED|Starting tests in" "$scratch/log" | head -n 60
        tail -n 40 "$scratch/log"
        echo "FAIL: pluginval $format, seed $seed, exited with $status. To repeat it:"
        echo "  xvfb-run -a -s '-screen 0 1920x1080x24' $validators/pluginval --strictness-level 10 --random-seed $seed --validate $bundle"
    fi
done

[ $failures -eq 0 ]
