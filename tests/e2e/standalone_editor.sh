#!/usr/bin/env bash
# The standalone app in a real X server (Xvfb), driven with real mouse and key events through
# xdotool. On the synth page: click the "Pad" category tab, then the next-preset button, open the preset browser from the
# preset name and load "Warm Pad" by typing it, then drag
# the cutoff knob up, drag the resonance knob and undo that with the header's Undo button. On the drum page: ask the chat panel for a groove (answered by a loopback
# stand-in for the Messages API), click cells of the step grid on two bars, and play a pad. The
# effects are checked from outside the process: screen captures (xwd) must change where those
# controls are, the request must carry the typed line, and the state the app saves when its close
# button is clicked must hold the preset found in the browser with a raised cutoff and exactly the groove
# with the clicked cells toggled. Exits 77 (skipped) only when no X server can be started.
# Usage: standalone_editor.sh STANDALONE_APP VELMORA_RENDER
set -u
app=$1
render=$2
here=$(cd "$(dirname "$0")" && pwd)
# The system's interpreter where there is one: a version manager's shim takes half a second to start.
python=/usr/bin/python3
[ -x "$python" ] || python=python3
screen() { "$python" "$here/screen.py" "$@"; }
. "$here/servers.sh"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

for tool in Xvfb xdotool xwd xdpyinfo python3 jackd jack_lsp; do
    command -v "$tool" >/dev/null || { echo "missing $tool (tools/install-deps.sh installs it)"; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=""
app_pid=""
api_pid=""
jackd_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
    [ -n "$api_pid" ] && kill "$api_pid" 2>/dev/null && wait "$api_pid" 2>/dev/null
    [ -n "$jackd_pid" ] && kill "$jackd_pid" 2>/dev/null && wait "$jackd_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

start_xvfb "$work/xvfb.log" || exit $?
pass "Xvfb runs on $display"

export DISPLAY=$display
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" TMPDIR="$work/tmp"
mkdir -p "$XDG_CONFIG_HOME" "$TMPDIR"

# A JACK server with the dummy backend gives the app an audio device, so that its audio thread
# runs and a played pad comes back on screen as a flash.
if ! start_jack "velmora-window-$$" "$work/jackd.log"; then
    fail "the JACK dummy server did not start: $(tail -3 "$work/jackd.log")"
    exit 1
fi

# The assistant talks to a loopback stand-in for the Messages API, which answers every request
# with one drum-mode reply: a 4-bar groove on the Acoustic Kit with 25% swing. The key comes from
# the environment, as nothing is stored.
"$python" - "$work/groove.json" "$work/script.json" <<'PY'
import json, sys
groove = {
    "reply": "Here is a 4 bar groove.",
    "apply": True,
    "kit": "Acoustic Kit",
    "bars": 4,
    "swing": 0.25,
    "tracks": [
        {"pad": 1, "hits": [{"step": 0, "velocity": 110, "roll": 1}, {"step": 8, "velocity": 110, "roll": 1},
                            {"step": 40, "velocity": 120, "roll": 1}]},
        {"pad": 3, "hits": [{"step": 4, "velocity": 100, "roll": 1}, {"step": 12, "velocity": 100, "roll": 1}]},
        {"pad": 4, "hits": [{"step": 2, "velocity": 70, "roll": 3}, {"step": 63, "velocity": 127, "roll": 1}]},
    ],
}
json.dump(groove, open(sys.argv[1], "w"))
body = {"id": "msg_e2e", "type": "message", "role": "assistant", "stop_reason": "end_turn",
        "content": [{"type": "text", "text": json.dumps(groove)}]}
json.dump([{"status": 200, "json": body}], open(sys.argv[2], "w"))
PY
"$python" "$here/../support/messages_api_server.py" --script "$work/script.json" --log "$work/requests.jsonl" \
    --port-file "$work/port" --lifetime 110 >"$work/api.log" 2>&1 &
api_pid=$!
for _ in $(seq 100); do
    [ -s "$work/port" ] && break
    kill -0 "$api_pid" 2>/dev/null || break
    sleep 0.1
done
if [ ! -s "$work/port" ]; then
    fail "the loopback Messages API server did not start: $(tail -3 "$work/api.log")"
    exit 1
fi
export VELMORA_API_URL="http://127.0.0.1:$(cat "$work/port")/v1/messages" ANTHROPIC_API_KEY="sk-e2e-test-key"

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
# Numbers are worked out with awk, which starts faster than Python.
holds() { awk "BEGIN { exit !($1) }"; } # a numeric condition, e.g. "$share > 0.01"
colour_is() { # "R G B" condition on r, g and b
    local r g b
    read -r r g b <<<"$1"
    awk -v r="$r" -v g="$g" -v b="$b" "BEGIN { exit !($2) }"
}
to_screen() { # canvas x y (numbers or awk expressions) -> screen x y
    awk "BEGIN { printf \"%d %d\\n\", $X + $border + ($1) * $scale + 0.5, $Y + $top + ($2) * $scale + 0.5 }"
}
capture() { xwd -root -silent -out "$1"; }
pixel_at() { read -r sx sy <<<"$(to_screen "$1" "$2")"; screen pixel "$3" "$sx" "$sy"; }
changed() { # before after canvas x y w h -> share of changed pixels
    read -r sx sy <<<"$(to_screen "$3" "$4")"
    read -r sw sh <<<"$(awk "BEGIN { printf \"%d %d\\n\", ($5) * $scale + 0.5, ($6) * $scale + 0.5 }")"
    screen diff "$1" "$2" "$sx" "$sy" "$sw" "$sh"
}
near() { # capture canvas x y w h "R G B" tolerance -> share of pixels of that colour
    read -r sx sy <<<"$(to_screen "$2" "$3")"
    read -r sw sh <<<"$(awk "BEGIN { printf \"%d %d\\n\", ($4) * $scale + 0.5, ($5) * $scale + 0.5 }")"
    screen near "$1" "$sx" "$sy" "$sw" "$sh" $6 "$7"
}
click() { # canvas x y [button]
    read -r sx sy <<<"$(to_screen "$1" "$2")"
    # A synced move to where the pointer already is waits for motion that never comes.
    if [ "$(xdotool getmouselocation | cut -d' ' -f1,2)" = "x:$sx y:$sy" ]; then
        xdotool click "${3:-1}"
    else
        xdotool mousemove --sync "$sx" "$sy" click "${3:-1}"
    fi
}
# await FILE SECONDS CHECK ARGS...: captures the screen into FILE until `CHECK ARGS... FILE`
# succeeds or SECONDS pass; prints the check's last output and fails on time-out.
await() {
    local file=$1 deadline=$((SECONDS + $2)) out
    shift 2
    while :; do
        capture "$file"
        out=$("$@" "$file") && { echo "$out"; return 0; }
        [ "$SECONDS" -ge "$deadline" ] && { echo "$out"; return 1; }
        sleep 0.1
    done
}
pixel_is() { # canvas x y condition-on-r-g-b capture -> its colour
    local rgb
    rgb=$(pixel_at "$1" "$2" "$4")
    echo "$rgb"
    colour_is "$rgb" "$3"
}
differs_from() { # before canvas x y w h min-share capture -> the changed share
    local share
    share=$(changed "$1" "$7" "$2" "$3" "$4" "$5")
    echo "$share"
    holds "$share > $6"
}
shows_colour() { # canvas x y w h "R G B" tolerance min-share capture -> that colour's share
    local share
    share=$(near "$8" "$1" "$2" "$3" "$4" "$5" "$6")
    echo "$share"
    holds "$share > $7"
}

# The status pill's dot (a key is there: the second accent colour) proves the coordinates map onto
# the editor, and that it has painted.
if rgb=$(await "$work/start.xwd" 10 pixel_is 1003 27 "r < 100 && g > 160 && b > 200"); then
    pass "status dot found where expected (rgb $rgb)"
else
    fail "status dot not found: rgb $rgb at the expected place"
fi
sleep 0.2 # the rest of the first paint
capture "$work/start.xwd"

# 1. The "Pad" tab (second of seven, 102 wide from x 122).
click 173 80
before=$(pixel_at 130 80 "$work/start.xwd")
if colour_is "$before" "b < 80" && after=$(await "$work/pad.xwd" 5 pixel_is 130 80 "b > 180"); then
    pass "the Pad tab lit up (rgb $before -> $after)"
else
    fail "the Pad tab did not light up: rgb $before -> ${after:-}"
fi
share=$(changed "$work/start.xwd" "$work/pad.xwd" 474 14 240 28)
holds "$share > 0.01" && pass "the preset box shows another name ($share changed)" \
    || fail "the preset box did not change ($share)"
# A fresh instance plays the Init sound, which lights no category tab.
rgb=$(pixel_at 30 80 "$work/start.xwd")
colour_is "$rgb" "b < 80" && pass "no tab was lit for the Init sound (rgb $rgb)" \
    || fail "a tab was lit before any preset was chosen (rgb $rgb)"

# 2. The next-preset button.
click 734 28
if share=$(await "$work/next.xwd" 5 differs_from "$work/pad.xwd" 474 14 240 28 0.01); then
    pass "next preset: the box changed ($share)"
else
    fail "next preset: the box did not change ($share)"
fi

# 2b. A click on the preset's name opens the browser panel over the page with the search field
#     focused; typing "warm pad" finds it first and Return loads it and closes the panel.
click 560 28
if share=$(await "$work/panel.xwd" 5 differs_from "$work/next.xwd" 16 300 748 300 0.2); then
    pass "the browser panel opened over the page ($share changed)"
else
    fail "the browser panel did not open ($share)"
fi
xdotool type --delay 40 "warm pad"
sleep 0.3
xdotool key Return
if share=$(await "$work/chosen.xwd" 5 differs_from "$work/panel.xwd" 16 300 748 300 0.2); then
    pass "Return closed the panel ($share changed)"
else
    fail "the panel stayed open after Return ($share)"
fi
sleep 1.1 # the preset's parameter glides (0.9 s) end before the knob is dragged
capture "$work/next.xwd"

# 3. Drag the cutoff knob up by 60 screen pixels with the button held.
drag_knob_up() { # canvas x y of the knob's centre
    local kx ky step
    read -r kx ky <<<"$(to_screen "$1" "$2")"
    xdotool mousemove --sync "$kx" "$ky" mousedown 1
    for step in 1 2 3 4 5 6; do
        xdotool mousemove --sync "$kx" $((ky - 10 * step))
        sleep 0.05
    done
    xdotool mouseup 1
}
drag_knob_up 473 273
if share=$(await "$work/drag.xwd" 3 differs_from "$work/next.xwd" 434 236 79 90 0.03); then
    pass "the cutoff knob moved on screen ($share changed)"
else
    fail "the cutoff knob did not change on screen ($share)"
fi
share=$(changed "$work/next.xwd" "$work/drag.xwd" 16 774 1148 112)
holds "$share < 0.001" && pass "the keyboard stayed as it was" \
    || fail "the keyboard changed ($share)"

# 3b. Drag the resonance knob up, then press the header's Undo button: the knob goes back (and the
#     saved state must hold the preset's resonance beside the dragged cutoff).
drag_knob_up 552 273
if share=$(await "$work/reso.xwd" 3 differs_from "$work/drag.xwd" 513 236 79 90 0.03); then
    pass "the resonance knob moved on screen ($share changed)"
else
    fail "the resonance knob did not change on screen ($share)"
fi
click 844 28
sleep 0.3
capture "$work/undone.xwd"
share=$(changed "$work/drag.xwd" "$work/undone.xwd" 513 236 79 90)
holds "$share < 0.01" && pass "Undo put the resonance knob back ($share differs)" \
    || fail "after Undo the resonance knob still differs ($share)"

# Drum page helpers. The step grid sits at canvas (24, 610, 728, 268): a ruler of 12, 16 rows of 16, a label
# column of 96, then 16 columns of 39.5.
cell_x() { echo "(139.75 + 39.5 * $1)"; }
cell_y() { echo "(630 + 16 * $1)"; }
click_cell() { click "$(cell_x "$2")" "$(cell_y "$1")" "${3:-1}"; } # row (pad - 1), column [button]
cell_changed() { changed "$1" "$2" "(124 + 39.5 * $4)" "(625 + 16 * $3)" 31 10; }
bluish='b > 150 && b > r + 60'
dark='b < 80'

# 4. The DRUMS tab: the drum page and the groove designer take the synth page's place.
click 364 28
if rgb=$(await "$work/drums.xwd" 5 pixel_is 330 28 "b > 180"); then pass "the DRUMS tab lit up (rgb $rgb)"
else fail "the DRUMS tab did not light up (rgb $rgb)"; fi
sleep 0.2 # the page's first paint
capture "$work/drums.xwd"
share=$(changed "$work/drag.xwd" "$work/drums.xwd" 16 104 744 340)
holds "$share > 0.3" && pass "the pads replaced the synth controls ($share changed)" \
    || fail "the pad area did not change ($share)"
share=$(changed "$work/drag.xwd" "$work/drums.xwd" 806 78 220 22)
holds "$share > 0.02" && pass "the chat panel took its drum title ($share changed)" \
    || fail "the chat panel's title did not change ($share)"
rgb=$(pixel_at "$(cell_x 8)" "$(cell_y 0)" "$work/drums.xwd")
colour_is "$rgb" "$dark" \
    && pass "the step grid starts empty (rgb $rgb)" || fail "the step grid is not empty at pad 1, step 9 (rgb $rgb)"

# 5. A chat line typed into the input and sent with Return; the stand-in answers with the groove.
typed="4 bar groove, swung"
click 930 856
xdotool type --delay 15 "$typed"
xdotool key Return
# The assistant's bubble is the second one, on the left of the list (viewport top at canvas y 124):
# its fill shows right of where the typing indicator (64 wide) would be.
if share=$(await "$work/reply.xwd" 15 shows_colour 852 176 90 26 "38 44 57" 2 0.3); then
    pass "the reply bubble appeared ($share of its place in its fill colour)"
else
    fail "no reply bubble in the chat ($share); requests seen: $(cat "$work/requests.jsonl" 2>/dev/null | wc -l)"
fi
rgb=$(pixel_at 1140 144 "$work/reply.xwd")
colour_is "$rgb" "b > 190 && r < 130" \
    && pass "the user's bubble sits at the right (rgb $rgb)" || fail "no user bubble at the right (rgb $rgb)"
share=$(changed "$work/drums.xwd" "$work/reply.xwd" 782 124 372 120)
holds "$share > 0.1" && pass "the message list shows the conversation ($share changed)" \
    || fail "the message list did not change ($share)"
"$python" - "$work/requests.jsonl" "$typed" <<'PY' && pass "one request carried the typed line in drum mode" || fail "the request did not carry the typed line"
import json, os, sys
requests = [json.loads(line) for line in open(sys.argv[1])] if os.path.exists(sys.argv[1]) else []
if len(requests) != 1:
    sys.exit(f"{len(requests)} requests reached the server")
content = json.loads(requests[0]["body"])["messages"][-1]["content"]
if not (content.startswith("[Drum mode]") and content.endswith("\n\n" + sys.argv[2])):
    sys.exit("request content: " + repr(content[:80]) + " ... " + repr(content[-40:]))
PY
if rgb=$(await "$work/groove.xwd" 3 pixel_is "$(cell_x 8)" "$(cell_y 0)" "$bluish"); then
    pass "the groove shows on the grid (pad 1, step 9: rgb $rgb)"
else
    fail "the groove did not reach the grid (pad 1, step 9: rgb $rgb)"
fi

# 6. Grid clicks on bar 1: clear the groove's first kick, set pad 6 step 7 and pad 10 step 14.
click_cell 0 0
click_cell 5 6
click_cell 9 13
await "$work/cells.xwd" 3 pixel_is "$(cell_x 13)" "$(cell_y 9)" "$bluish" >/dev/null
for cell in "0 0" "5 6" "9 13"; do
    share=$(cell_changed "$work/groove.xwd" "$work/cells.xwd" $cell)
    holds "$share > 0.3" && pass "grid cell ($cell) changed on screen ($share)" \
        || fail "grid cell ($cell) did not change on screen ($share)"
done
untouched=0
for cell in "0 8" "0 1" "5 7" "3 2" "9 12"; do
    share=$(cell_changed "$work/groove.xwd" "$work/cells.xwd" $cell)
    holds "$share == 0" && untouched=$((untouched + 1)) || fail "grid cell ($cell) changed without a click ($share)"
done
[ "$untouched" -eq 5 ] && pass "the cells around them stayed as they were"
rgb=$(pixel_at "$(cell_x 0)" "$(cell_y 0)" "$work/cells.xwd")
colour_is "$rgb" "$dark" \
    && pass "the clicked kick went dark (rgb $rgb)" || fail "the clicked kick is still lit (rgb $rgb)"

# 7a. The grid edits above turned Follow off; the Follow pill turns it on again. Preview on: the
#     grid follows the playing bar (4 bars at 120 BPM, 2 s each), so bar pill "2" lights up.
#     Choosing pill "1" stops that: two seconds on, while bar 3 plays, bar 1 is still
#     shown, and a cell set there (pad 14, step 9) lands in bar 1. Preview off again, so the pads
#     are quiet for step 8. A lit pill is filled with the accent left of its number.
pill_x() { echo "(151 + 22 * ($1 - 1))"; }
click 348 590
click 549 590
if rgb=$(await "$work/follow.xwd" 5 pixel_is "$(pill_x 2)" 590 "b > 180"); then
    pass "with Preview on the grid followed playback into bar 2 (rgb $rgb)"
else
    fail "the grid did not follow playback into bar 2 (pill 2: rgb $rgb)"
fi
click 158 590
sleep 2.2
capture "$work/stayed.xwd"
rgb=$(pixel_at "$(pill_x 1)" 590 "$work/stayed.xwd")
colour_is "$rgb" "b > 180" && pass "bar 1 stays shown while the groove plays on (rgb $rgb)"     || fail "the grid left bar 1 after it was chosen (pill 1: rgb $rgb)"
click_cell 13 8
sleep 0.3
click 549 590
sleep 0.5

# 7b. Dragging the "Drag MIDI" handle out of the window writes the groove as a MIDI file in the
#     user's temporary folder for the drop: four bars at 120 BPM, the kick on steps 1, 5, 9, 13.
read -r sx sy <<<"$(to_screen 716 590)"
xdotool mousemove --sync "$sx" "$sy" mousedown 1
for step in 1 2 3 4 5 6; do xdotool mousemove "$((sx + 12 * step))" "$((sy + 30 * step))"; sleep 0.05; done
xdotool mouseup 1
sleep 0.5
drag_file=""
for _ in $(seq 20); do
    drag_file=$(find "$TMPDIR" -path "*/drag-*/Velmora groove.mid" -type f 2>/dev/null | head -1)
    [ -n "$drag_file" ] && break
    sleep 0.25
done
if [ -z "$drag_file" ]; then
    fail "dragging the Drag MIDI handle wrote no MIDI file (app log: $(tail -3 "$work/app.log"))"
elif summary=$("$python" - "$drag_file" <<'PY'
import sys, mido
song = mido.MidiFile(sys.argv[1])
tempo = next(m.tempo for m in song.tracks[0] if m.type == "set_tempo")
t, kicks = 0, []
for m in song.tracks[0]:
    t += m.time
    if m.type == "note_on" and m.velocity > 0 and m.note == 36 and t < 4 * 960:
        kicks.append(t // 240)
print(round(mido.tempo2bpm(tempo)), t // (4 * 960), kicks)
PY
); then
    [[ "$summary" == "120 4 "* ]] && pass "the dragged MIDI file holds the groove ($summary)" \
        || fail "the dragged MIDI file is not the 4-bar groove at 120 BPM ($summary)"
else
    fail "the dragged MIDI file cannot be read ($summary)"
fi
xdotool key Escape
sleep 0.3

# 7. Bar pill "3" pages the grid to steps 33-48. There: a click sets pad 3 step 38, two right-clicks
#    make a roll of three on pad 13 step 43, and a drag along pad 8 paints steps 45 to 48.
click 202 590
if rgb=$(await "$work/bar3.xwd" 3 pixel_is "$(cell_x 2)" "$(cell_y 3)" "$dark"); then
    pass "bar 3 shown: the bar-1 roll at pad 4 step 3 is gone (rgb $rgb)"
else
    fail "the grid did not page to bar 3 (pad 4, column 3: rgb $rgb)"
fi
click_cell 2 5
if rgb=$(await "$work/bar3cell.xwd" 3 pixel_is "$(cell_x 5)" "$(cell_y 2)" "$bluish"); then
    pass "grid cell (2 5) of bar 3 lit up (rgb $rgb)"
else
    fail "grid cell (2 5) of bar 3 did not light up (rgb $rgb)"
fi
click_cell 12 10 3
click_cell 12 10 3
read -r sx sy <<<"$(to_screen "$(cell_x 12)" "$(cell_y 7)")"
xdotool mousemove --sync "$sx" "$sy" mousedown 1
for column in 13 14 15; do
    read -r sx sy <<<"$(to_screen "$(cell_x $column)" "$(cell_y 7)")"
    xdotool mousemove --sync "$sx" "$sy"
done
xdotool mouseup 1
if rgb=$(await "$work/gestures.xwd" 3 pixel_is "$(cell_x 15)" "$(cell_y 7)" "$bluish"); then
    pass "the drag reached pad 8 step 48 (rgb $rgb)"
else
    fail "the drag did not paint pad 8 step 48 (rgb $rgb)"
fi
for cell in "12 10" "7 12" "7 13" "7 14"; do
    share=$(cell_changed "$work/bar3cell.xwd" "$work/gestures.xwd" $cell)
    holds "$share > 0.3" && pass "grid cell ($cell) of bar 3 changed on screen ($share)" \
        || fail "grid cell ($cell) of bar 3 did not change on screen ($share)"
done

# 8. Pad 6 (second row, second column): selects it for the editor card and plays it. The audio
#    thread's trigger shows as a flash over the pad's top-right corner, where it is otherwise dark;
#    the flash fades in about 0.6 s, so a slow capture gets another press.
jack_lsp | grep -qi '^JUCEJack:\|^Velmora:' || fail "the app registered no JACK ports: $(jack_lsp | tr '\n' ' ')"
flash=""
for _ in 1 2 3 4 5; do
    click 294 230
    rgb=$(await "$work/flash.xwd" 0 pixel_is 369 205 "b > 80 && b > r + 30") && { flash=$rgb; break; }
done
[ -n "$flash" ] && pass "pad 6 flashed: the audio thread played it (rgb $flash)" \
    || fail "pad 6 did not flash when clicked (rgb $rgb): the press did not reach the audio thread"
# Once the flash has faded, what is left on the pads is the selection.
read -r r0 g0 b0 <<<"$(pixel_at 369 205 "$work/gestures.xwd")"
await "$work/pad.xwd" 3 pixel_is 369 205 "r == $r0 && g == $g0 && b == $b0" >/dev/null \
    || fail "pad 6 did not stop flashing"
share=$(changed "$work/gestures.xwd" "$work/pad.xwd" 28 462 200 14)
holds "$share > 0.02" && pass "the editor card shows pad 6 ($share changed)" \
    || fail "the editor card did not change to pad 6 ($share)"
share=$(changed "$work/gestures.xwd" "$work/pad.xwd" 204 191 180 79)
holds "$share > 0.01" && pass "pad 6 shows its selection ($share changed)" \
    || fail "pad 6 did not change on screen ($share)"
share=$(changed "$work/gestures.xwd" "$work/pad.xwd" 16 104 180 79)
holds "$share > 0.01" && pass "pad 1 lost its selection ($share changed)" \
    || fail "pad 1 did not change on screen ($share)"

# 8b. The gear opens the settings with the key field focused: the first keystrokes land in it.
click 1146 27
sleep 0.3
xdotool key ctrl+a
xdotool type --delay 15 "sk-typed-in-window"
xdotool key Return
private_settings="$XDG_CONFIG_HOME/Velmora/settings.xml"
for _ in $(seq 30); do
    grep -q "sk-typed-in-window" "$private_settings" 2>/dev/null && break
    sleep 0.1
done
if grep -q "sk-typed-in-window" "$private_settings" 2>/dev/null; then
    pass "a key typed right after opening the settings was stored"
else
    fail "the keys typed after opening the settings did not reach the key field"
fi

# 9. Close the window with the close button of its title bar (the rightmost button, drawn by the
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

chosen="Pad: Warm Pad" # the preset the browser's search found
name=$(screen attr "$work/state.xml" presetName)
category=$(screen attr "$work/state.xml" presetCategory)
[ "$category: $name" = "$chosen" ] && pass "the saved sound is the one the browser loaded ($name)" \
    || fail "saved sound is '$category: $name', expected '$chosen'"

"$render" --quiet --preset "$chosen" --save-state "$work/preset.state" --screenshot "$work/unused.png" \
    || fail "velmora-render could not write the preset's state"
preset_cutoff=$(screen binstate "$work/preset.state" >"$work/preset.xml" && screen param "$work/preset.xml" cutoff)
saved_cutoff=$(screen param "$work/state.xml" cutoff)
holds "$saved_cutoff > $preset_cutoff * 1.2" \
    && pass "the dragged cutoff was saved ($preset_cutoff Hz -> $saved_cutoff Hz)" \
    || fail "saved cutoff $saved_cutoff Hz, preset has $preset_cutoff Hz: the drag did not reach the parameter"
preset_reso=$(screen param "$work/preset.xml" resonance)
saved_reso=$(screen param "$work/state.xml" resonance)
[ "$saved_reso" = "$preset_reso" ] && pass "the undone resonance drag left the preset's resonance ($saved_reso)" \
    || fail "saved resonance $saved_reso, the preset has $preset_reso: Undo did not restore it"

# The groove as the reply set it, with the clicked cells toggled: the first kick cleared, plain hits
# (velocity 100, one stroke) on pad 6 step 7, pad 10 step 14, pad 14 step 9 (set while bar 3
# played), pad 3 step 38 and pad 8 steps 45-48,
# and a roll of three at velocity 100 on pad 13 step 43.
kit=$(screen drums "$work/state.xml" kit)
bars=$(screen drums "$work/state.xml" bars)
[ "$kit" = 0 ] && [ "$bars" = 4 ] && pass "the reply's kit and length were saved (kit $kit, $bars bars)" \
    || fail "saved kit $kit and $bars bars, the reply asked for kit 0 and 4 bars"
swing=$(screen param "$work/state.xml" drumSwing)
holds "($swing - 0.25)^2 < 0.005^2" && pass "the reply's swing was saved ($swing)" \
    || fail "saved swing $swing, the reply asked for 0.25"
if screen cells "$work/state.xml" >"$work/cells.txt"; then
    "$python" - "$work/groove.json" "$work/cells.txt" <<'PY' && pass "the saved pattern holds the groove and exactly the clicked cells" \
        || fail "the saved pattern is not the groove with the clicked cells"
import json, sys
expected = {}
for track in json.load(open(sys.argv[1]))["tracks"]:
    for hit in track["hits"]:
        expected[(track["pad"], hit["step"])] = hit["roll"] * 256 + hit["velocity"]
del expected[(1, 0)]
plain_hit = 256 + 100
for pad, step in ((6, 6), (10, 13), (14, 8), (3, 37), (8, 44), (8, 45), (8, 46), (8, 47)):
    expected[(pad, step)] = plain_hit
expected[(13, 42)] = 3 * 256 + 100
saved = {}
for line in open(sys.argv[2]):
    pad, step, value = map(int, line.split())
    saved[(pad, step)] = value
for key in sorted(set(expected) | set(saved)):
    if expected.get(key) != saved.get(key):
        print(f"  pad {key[0]} step {key[1] + 1}: saved {saved.get(key, 0)}, expected {expected.get(key, 0)}")
sys.exit(0 if expected == saved else 1)
PY
else
    fail "cannot read the saved pattern: $(head -c 300 "$work/cells.txt")"
fi

[ "$failures" -eq 0 ] && echo "all window checks passed" || echo "$failures window check(s) failed"
[ "$failures" -eq 0 ]
