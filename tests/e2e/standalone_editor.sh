#!/usr/bin/env bash
# The standalone app in a real X server (Xvfb), driven with real mouse events through xdotool:
# click the "Pad" category tab, then the next-preset button, then drag the cutoff knob up. The
# effects are checked from outside the process: screen captures (xwd) must change where those
# controls are, and the state the app saves when its close button is clicked must hold the second
# Pad preset with a raised cutoff. Exits 77 (skipped) only when no X server can be started.
# Usage: standalone_editor.sh STANDALONE_APP VELMORA_RENDER
set -u
app=$1
render=$2
here=$(cd "$(dirname "$0")" && pwd)
screen() { python3 "$here/screen.py" "$@"; }
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

for tool in Xvfb xdotool xwd xdpyinfo python3; do
    command -v "$tool" >/dev/null || { echo "missing $tool (tools/install-deps.sh installs it)"; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# A display number nobody uses; Xvfb claims it with its lock file.
display=""
for n in $(seq 91 140); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
        display=":$n"
        break
    fi
done
[ -n "$display" ] || { echo "SKIP: no free X display number"; exit 77; }

Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
    xdpyinfo -display "$display" >/dev/null 2>&1 && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
done
if ! xdpyinfo -display "$display" >/dev/null 2>&1; then
    echo "SKIP: Xvfb could not start: $(tail -3 "$work/xvfb.log")"
    exit 77
fi
pass "Xvfb runs on $display"

export DISPLAY=$display
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$XDG_CONFIG_HOME"

"$app" >"$work/app.log" 2>&1 &
app_pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Velmora$' 2>/dev/null | head -1)
if [ -z "$window" ]; then
    fail "no Velmora window appeared"
    cat "$work/app.log"
    exit 1
fi
pass "found the Velmora window ($window)"

# The editor opens at scale 0.85 (1003 x 765) inside the window's frame and title bar.
eval "$(xdotool getwindowgeometry --shell "$window")"
scale=0.85
border=$(( (WIDTH - 1003) / 2 ))
top=$(( HEIGHT - 765 - border ))
[ "$border" -ge 0 ] && [ "$top" -ge 0 ] || { fail "window is ${WIDTH}x${HEIGHT}, too small for the editor"; exit 1; }
to_screen() { # canvas x y -> screen x y
    python3 -c "print(round($X + $border + $1 * $scale), round($Y + $top + $2 * $scale))"
}
capture() { xwd -root -silent -out "$1"; }
pixel_at() { read -r sx sy <<<"$(to_screen "$1" "$2")"; screen pixel "$3" "$sx" "$sy"; }
changed() { # before after canvas x y w h -> share of changed pixels
    read -r sx sy <<<"$(to_screen "$3" "$4")"
    screen diff "$1" "$2" "$sx" "$sy" "$(python3 -c "print(round($5 * $scale))")" "$(python3 -c "print(round($6 * $scale))")"
}
click() {
    read -r sx sy <<<"$(to_screen "$1" "$2")"
    xdotool mousemove --sync "$sx" "$sy" click 1
}

sleep 1.5 # first paint
capture "$work/start.xwd"

# The status pill's dot (no API key: the danger colour) proves the coordinates map onto the editor.
read -r r g b <<<"$(pixel_at 1003 27 "$work/start.xwd")"
[ "$r" -gt 200 ] && [ "$g" -lt 150 ] && pass "status dot found where expected (rgb $r $g $b)" \
    || fail "status dot not found: rgb $r $g $b at the expected place"

# 1. The "Pad" tab (second of seven, 102 wide from x 122).
click 173 80
sleep 1.5 # the preset glide and a few timer ticks
capture "$work/pad.xwd"
read -r r0 g0 b0 <<<"$(pixel_at 130 80 "$work/start.xwd")"
read -r r1 g1 b1 <<<"$(pixel_at 130 80 "$work/pad.xwd")"
[ "$b0" -lt 80 ] && [ "$b1" -gt 180 ] && pass "the Pad tab lit up (rgb $r0 $g0 $b0 -> $r1 $g1 $b1)" \
    || fail "the Pad tab did not light up: rgb $r0 $g0 $b0 -> $r1 $g1 $b1"
share=$(changed "$work/start.xwd" "$work/pad.xwd" 474 14 240 28)
python3 -c "import sys; sys.exit(0 if $share > 0.01 else 1)" && pass "the preset box shows another name ($share changed)" \
    || fail "the preset box did not change ($share)"
share=$(changed "$work/start.xwd" "$work/pad.xwd" 16 66 100 28)
python3 -c "import sys; sys.exit(0 if $share > 0.05 else 1)" && pass "the Bass tab went dark ($share changed)" \
    || fail "the Bass tab did not change ($share)"

# 2. The next-preset button.
click 734 28
sleep 1.5
capture "$work/next.xwd"
share=$(changed "$work/pad.xwd" "$work/next.xwd" 474 14 240 28)
python3 -c "import sys; sys.exit(0 if $share > 0.01 else 1)" && pass "next preset: the box changed ($share)" \
    || fail "next preset: the box did not change ($share)"

# 3. Drag the cutoff knob up by 60 screen pixels with the button held.
read -r kx ky <<<"$(to_screen 473 273)"
xdotool mousemove --sync "$kx" "$ky" mousedown 1
for step in 1 2 3 4 5 6; do
    xdotool mousemove --sync "$kx" $((ky - 10 * step))
    sleep 0.05
done
xdotool mouseup 1
sleep 0.5
capture "$work/drag.xwd"
share=$(changed "$work/next.xwd" "$work/drag.xwd" 434 236 79 90)
python3 -c "import sys; sys.exit(0 if $share > 0.03 else 1)" && pass "the cutoff knob moved on screen ($share changed)" \
    || fail "the cutoff knob did not change on screen ($share)"
share=$(changed "$work/next.xwd" "$work/drag.xwd" 16 774 1148 112)
python3 -c "import sys; sys.exit(0 if $share < 0.001 else 1)" && pass "the keyboard stayed as it was" \
    || fail "the keyboard changed ($share)"

# 4. Close the window with the close button of its title bar (the rightmost button, drawn by the
#    app itself); the app saves its state on the way out.
title=$(( top - border ))
button=$(( title - title / 8 ))
xdotool mousemove --sync $(( X + WIDTH - border - button / 4 - button / 2 )) $(( Y + border + title / 2 )) click 1
for _ in $(seq 100); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$app_pid" 2>/dev/null; then
    fail "the app did not quit when its close button was clicked"
    kill -INT "$app_pid"
    wait "$app_pid"
else
    wait "$app_pid"
    pass "the close button quit the app (status $?)"
fi
app_pid=""

settings="$XDG_CONFIG_HOME/Velmora.settings"
[ -f "$settings" ] || settings="$HOME/.config/Velmora.settings"
if [ ! -f "$settings" ]; then
    fail "no saved settings file"
    find "$HOME" -type f
    exit 1
fi
screen state "$settings" >"$work/state.xml" || { fail "cannot read the saved state"; head -c 600 "$settings"; exit 1; }

second_pad=$("$render" --list-presets | grep '^Pad: ' | sed -n 2p)
name=$(screen attr "$work/state.xml" presetName)
category=$(screen attr "$work/state.xml" presetCategory)
[ "$category: $name" = "$second_pad" ] && pass "the saved sound is the second Pad preset ($name)" \
    || fail "saved sound is '$category: $name', expected '$second_pad'"

"$render" --quiet --preset "$second_pad" --save-state "$work/preset.state" --screenshot "$work/unused.png" \
    || fail "velmora-render could not write the preset's state"
preset_cutoff=$(screen binstate "$work/preset.state" >"$work/preset.xml" && screen param "$work/preset.xml" cutoff)
saved_cutoff=$(screen param "$work/state.xml" cutoff)
python3 -c "import sys; sys.exit(0 if $saved_cutoff > $preset_cutoff * 1.2 else 1)" \
    && pass "the dragged cutoff was saved ($preset_cutoff Hz -> $saved_cutoff Hz)" \
    || fail "saved cutoff $saved_cutoff Hz, preset has $preset_cutoff Hz: the drag did not reach the parameter"

[ "$failures" -eq 0 ] && echo "all window checks passed" || echo "$failures window check(s) failed"
[ "$failures" -eq 0 ]
