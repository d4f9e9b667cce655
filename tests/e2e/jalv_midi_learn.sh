#!/usr/bin/env bash
# MIDI learn in a real LV2 host. jalv.gtk3 shows the plug-in's editor in an X server (Xvfb) and
# runs it on a JACK server with the dummy backend (the standalone app takes MIDI only from ALSA,
# which containers lack). Driven with real mouse and key events through xdotool: a right-click on
# the cutoff knob and a click on "Learn MIDI CC" arm it; control change 74 on channel 5, sent into
# jalv's MIDI input through JACK, then moves it to 0 and to 127. Checked from outside the process:
# the knob shows the armed outline and turns on screen, jalv (the host) is told the cutoff's new
# values (its plug-in <=> UI dump), and the sound saved from the editor's "Save" dialog holds the
# cutoff the controller set. Exits 77 (skipped) only when no X server can be started.
# Usage: jalv_midi_learn.sh LV2_FOLDER
set -u
lv2_folder=$(cd "$1" && pwd) || exit 1
here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3
[ -x "$python" ] || python=python3
screen() { "$python" "$here/screen.py" "$@"; }
. "$here/servers.sh"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

for tool in Xvfb xdotool xwd xdpyinfo xwininfo jackd jack_lsp jalv.gtk3 stdbuf; do
    command -v "$tool" >/dev/null || { echo "missing $tool (tools/install-deps.sh installs it)"; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=""
jackd_pid=""
jalv_pid=""
cleanup() {
    [ -n "$jalv_pid" ] && kill "$jalv_pid" 2>/dev/null && wait "$jalv_pid" 2>/dev/null
    [ -n "$jackd_pid" ] && kill "$jackd_pid" 2>/dev/null && wait "$jackd_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

start_xvfb "$work/xvfb.log" || exit $?
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$XDG_CONFIG_HOME"
if ! start_jack "velmora-learn-$$" "$work/jackd.log"; then
    fail "the JACK dummy server did not start: $(tail -3 "$work/jackd.log")"
    exit 1
fi

# -d dumps what passes between the plug-in and its editor through the host, line-buffered so it
# can be read while jalv runs.
LV2_PATH="$lv2_folder" stdbuf -oL jalv.gtk3 -d -n velmora-jalv urn:velmora:velmora >"$work/jalv.log" 2>&1 &
jalv_pid=$!

# The editor is the innermost window of its size (1003 x 765 at scale 0.85).
editor=""
for _ in $(seq 200); do
    editor=$(xwininfo -root -tree 2>/dev/null | awk '$0 ~ / 1003x765\+/ { id = $1 } END { print id }')
    [ -n "$editor" ] && jack_lsp 2>/dev/null | grep -q "^velmora-jalv:in$" && break
    kill -0 "$jalv_pid" 2>/dev/null || break
    sleep 0.1
done
if [ -z "$editor" ]; then
    fail "jalv showed no Velmora editor: $(tail -5 "$work/jalv.log")"
    exit 1
fi
read -r EX EY <<<"$(xwininfo -id "$editor" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF } END { print x, y }')"
pass "jalv shows the editor at $EX,$EY"

scale=0.85
holds() { awk "BEGIN { exit !($1) }"; }
to_screen() { awk "BEGIN { printf \"%d %d\\n\", $EX + ($1) * $scale + 0.5, $EY + ($2) * $scale + 0.5 }"; }
area() { # canvas x y w h -> screen x y w h
    awk "BEGIN { printf \"%d %d %d %d\\n\", $EX + ($1) * $scale + 0.5, $EY + ($2) * $scale + 0.5, ($3) * $scale + 0.5, ($4) * $scale + 0.5 }"
}
capture() { xwd -root -silent -out "$1"; }
click() { # canvas x y [button]
    read -r sx sy <<<"$(to_screen "$1" "$2")"
    xdotool mousemove --sync "$sx" "$sy" click "${3:-1}"
}
# The cutoff knob with its value text, and the outline's colour (the theme's accent).
knob="433 228 80 100"
accent="124 108 255"
accent_share() { screen near "$1" $(area $knob) $accent 40; }
await() { # SECONDS CHECK...: runs CHECK until it succeeds or SECONDS pass
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -ge "$deadline" ] && return 1
        sleep 0.1
    done
}
# Painted once the knob area is no longer one flat colour.
painted() {
    local corner
    capture "$work/start.xwd" || return 1
    corner=$(screen pixel "$work/start.xwd" $(to_screen 433 228))
    holds "$(screen near "$work/start.xwd" $(area $knob) $corner 2) < 0.9"
}
await 15 painted || { fail "the editor never painted"; exit 1; }
sleep 0.5
capture "$work/start.xwd"
before_share=$(accent_share "$work/start.xwd")

# 1. Right-click the cutoff knob: the parameter menu opens in a window of its own; "Learn MIDI CC"
#    is its third item from the bottom (above a separator and the help item).
click 473 272 3
menu_open() { xwininfo -root -tree | grep -q '"menu"'; }
if ! await 5 menu_open; then
    fail "no menu after a right-click on the cutoff knob"
    exit 1
fi
sleep 0.5 # a click right after a menu opens is taken for the end of the click that opened it
read -r mw mh mx my <<<"$(xwininfo -root -tree | grep '"menu"' | grep -oE '[0-9]+x[0-9]+\+-?[0-9]+\+-?[0-9]+' | head -1 | tr 'x+' '  ')"
xdotool mousemove --sync $((mx + 60)) $((my + mh - 39)) click 1
armed() { capture "$work/armed.xwd" && holds "$(accent_share "$work/armed.xwd") > $before_share + 0.02"; }
await 5 armed && pass "the cutoff knob waits for a controller (outline drawn)" \
    || fail "no learning outline on the cutoff knob ($(accent_share "$work/armed.xwd") vs $before_share)"

# 2. Control change 74 on channel 5 through JACK: the first one is learned, then 0 and 127 move it.
told() { grep -A2 "patch:property <urn:velmora:velmora:cutoff>" "$work/jalv.log" | grep -q "patch:value \"$1\""; }
"$python" "$here/jack_cc.py" velmora-jalv:in 5 74 0 || fail "could not send MIDI through JACK"
await 5 told "20.0" && pass "jalv was told cutoff 20 Hz (CC 74 = 0)" || fail "jalv never heard cutoff 20 Hz"
capture "$work/low.xwd"
"$python" "$here/jack_cc.py" velmora-jalv:in 5 74 127 || fail "could not send MIDI through JACK"
await 5 told "20000.0" && pass "jalv was told cutoff 20 kHz (CC 74 = 127)" || fail "jalv never heard cutoff 20 kHz"
turned() { capture "$work/high.xwd" && holds "$(screen diff "$work/low.xwd" "$work/high.xwd" $(area $knob)) > 0.02"; }
await 5 turned && pass "the knob turned on screen" || fail "the cutoff knob did not move on screen"
holds "$(accent_share "$work/high.xwd") < $before_share + 0.02" && pass "learned: the outline is gone" \
    || fail "the outline stayed after learning"

# 3. The header's "Save", a name typed into the dialog's name field (clicked first: inside jalv the
#    editor has no keyboard focus of its own), then the dialog's Save.
click 787 28
sleep 0.5
click 521 451
xdotool type --delay 20 "Learned Cutoff"
click 741 507
saved() { find "$XDG_CONFIG_HOME/Velmora/Presets" -name "Learned Cutoff.vmpreset" 2>/dev/null | grep -q .; }
if await 5 saved; then
    file=$(find "$XDG_CONFIG_HOME/Velmora/Presets" -name "Learned Cutoff.vmpreset" | head -1)
    value=$(screen param "$file" cutoff)
    holds "$value == 20000" && pass "the saved sound holds the cutoff the controller set ($value Hz)" \
        || fail "the saved sound has cutoff $value Hz, not 20000"
else
    fail "the editor's Save wrote no sound: $(find "$XDG_CONFIG_HOME" -type f | head -5)"
fi

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed; jalv said:"; tail -20 "$work/jalv.log"; exit 1; }
echo "all MIDI learn checks passed"
