#!/usr/bin/env bash
# End-to-end checks of the built plug-in bundles with real hosts and tools:
#   - lv2info finds the LV2 plug-in under its URI with the expected ports and features;
#   - jalv loads it into a JACK server with the dummy backend and runs it for a few seconds;
#   - jalv.gtk3 opens the plug-in's editor in an X server (Xvfb) and closes it;
#   - the VST3 bundle has its module where hosts look for it, Ardour's VST3 scanner indexes it as
#     an instrument, and Ardour's headless Lua session tool instantiates both the LV2 and the VST3
#     plug-in in a session, then plays MIDI through each and exports the audio, which must hold the
#     played pitch at a sane level;
#   - the standalone app started without a display says so and exits cleanly.
# Usage: plugin_hosts.sh ARTEFACTS_DIR   (the Velmora_artefacts/<config> folder)
set -u
artefacts=$(cd "$1" && pwd)
lv2_bundle="$artefacts/LV2/Velmora.lv2"
uri="urn:velmora:velmora"
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

for tool in lv2info jalv jackd jack_lsp ardour7-lua; do
    command -v "$tool" >/dev/null || { echo "missing $tool (tools/install-deps.sh installs it)"; exit 1; }
done

# 1. The LV2 description as a host reads it.
info=$(LV2_PATH="$artefacts/LV2" lv2info "$uri" 2>&1)
grep -q "Name: *Velmora" <<<"$info" && pass "lv2info names the plug-in" || fail "lv2info: $info"
grep -q "Class: *Instrument Plugin\|Class: *Plugin" <<<"$info" || fail "lv2info class"
audio_in=$(grep -c "lv2:AudioPort" "$lv2_bundle/dsp.ttl" || true)
grep -q "lv2:InputPort , lv2:AudioPort\|lv2:AudioPort , lv2:InputPort" "$lv2_bundle/dsp.ttl" \
    && fail "the LV2 plug-in declares an audio input" || pass "no audio input ports"
[ "$audio_in" -ge 2 ] && pass "audio output ports declared" || fail "expected two audio outputs, found $audio_in audio ports"
grep -q "midi:MidiEvent" "$lv2_bundle/dsp.ttl" && pass "MIDI input declared" || fail "no MIDI input"

# 2. A real LV2 host on a JACK server with the dummy backend.
server="velmora-e2e-$$"
jackd --no-realtime -n "$server" -d dummy -r 48000 -p 512 >/tmp/"$server"-jackd.log 2>&1 &
jackd_pid=$!
trap 'kill $jackd_pid 2>/dev/null; wait $jackd_pid 2>/dev/null; rm -f /tmp/"$server"-jackd.log /tmp/"$server"-jalv.log /tmp/"$server"-release' EXIT
for _ in $(seq 200); do
    JACK_DEFAULT_SERVER=$server jack_lsp >/dev/null 2>&1 && break
    sleep 0.1
done

# jalv runs until its standard input ends; that happens once its ports show up (or after 20 s),
# so a slow, busy machine gets the time it needs.
release="/tmp/$server-release"
JACK_DEFAULT_SERVER=$server LV2_PATH="$artefacts/LV2" \
    timeout 60 jalv -n velmora-jalv "$uri" >/tmp/"$server"-jalv.log 2>&1 \
    < <(while [ ! -e "$release" ]; do sleep 0.1; done) &
jalv_pid=$!
ports=0
for _ in $(seq 200); do
    ports=$(JACK_DEFAULT_SERVER=$server jack_lsp 2>/dev/null | grep -c "^velmora-jalv:" || true)
    [ "$ports" -ge 3 ] && break
    sleep 0.1
done
sleep 1 # let it process a few periods with its ports connected
touch "$release"
wait $jalv_pid
jalv_status=$?
[ "$jalv_status" -eq 0 ] && pass "jalv ran the plug-in and exited cleanly" \
    || { fail "jalv exited with $jalv_status"; cat /tmp/"$server"-jalv.log; }
[ "$ports" -ge 3 ] && pass "jalv registered $ports JACK ports" || fail "jalv registered $ports JACK ports"

# 2b. jalv's GTK front end in an X server (Xvfb) opens the plug-in's own editor, which must be
#     mapped at its opening size (1003 x 765 at the default scale), and closes it cleanly on SIGINT.
if command -v jalv.gtk3 >/dev/null && command -v Xvfb >/dev/null && command -v xdotool >/dev/null; then
    xdisplay=""
    for n in $(seq 141 190); do
        if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then xdisplay=":$n"; break; fi
    done
    ui_home=$(mktemp -d)
    Xvfb "$xdisplay" -screen 0 1280x1024x24 -nolisten tcp >"$ui_home/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do
        xdpyinfo -display "$xdisplay" >/dev/null 2>&1 && break
        sleep 0.1
    done
    if xdpyinfo -display "$xdisplay" >/dev/null 2>&1; then
        DISPLAY=$xdisplay HOME=$ui_home XDG_CONFIG_HOME=$ui_home/.config JACK_DEFAULT_SERVER=$server \
            LV2_PATH="$artefacts/LV2" timeout 60 jalv.gtk3 -n velmora-ui "$uri" >"$ui_home/jalv.log" 2>&1 &
        ui_pid=$!
        editor_window=""
        for _ in $(seq 150); do
            for w in $(DISPLAY=$xdisplay xdotool search --onlyvisible --name '.*' 2>/dev/null); do
                geometry=$(DISPLAY=$xdisplay xdotool getwindowgeometry "$w" 2>/dev/null)
                grep -q "Geometry: 1003x765" <<<"$geometry" && editor_window=$w && break
            done
            [ -n "$editor_window" ] && break
            kill -0 "$ui_pid" 2>/dev/null || break
            sleep 0.2
        done
        [ -n "$editor_window" ] && pass "jalv.gtk3 shows the plug-in's editor (window $editor_window, 1003x765)" \
            || { fail "jalv.gtk3 did not show the editor"; cat "$ui_home/jalv.log"; }
        kill -INT "$ui_pid" 2>/dev/null
        wait "$ui_pid"
        ui_status=$?
        [ "$ui_status" -eq 0 ] && pass "jalv.gtk3 closed the editor and exited cleanly" \
            || { fail "jalv.gtk3 exited with $ui_status"; tail -20 "$ui_home/jalv.log"; }
    else
        echo "skipped: Xvfb could not start, so jalv.gtk3 cannot open the editor"
    fi
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
    rm -rf "$ui_home"
else
    fail "jalv.gtk3, Xvfb or xdotool is missing (tools/install-deps.sh installs them)"
fi

# 3. The VST3 bundle layout hosts scan.
[ -f "$artefacts/VST3/Velmora.vst3/Contents/x86_64-linux/Velmora.so" ] \
    && pass "VST3 module in place" || fail "VST3 module missing"

# 4. Ardour: its VST3 scanner, then a headless session that instantiates both formats. Ardour
#    keeps its caches under HOME, so it gets a private one.
if command -v ardour7-lua >/dev/null && [ -x /usr/lib/ardour7/ardour-vst3-scanner ]; then
    ardour_home=$(mktemp -d)
    ardour_env=(env HOME="$ardour_home" XDG_CONFIG_HOME="$ardour_home/.config" XDG_CACHE_HOME="$ardour_home/.cache"
                VST3_PATH="$artefacts/VST3" LV2_PATH="$artefacts/LV2")
    scan=$("${ardour_env[@]}" LD_LIBRARY_PATH=/usr/lib/ardour7 timeout 60 \
        /usr/lib/ardour7/ardour-vst3-scanner -v -f "$artefacts/VST3/Velmora.vst3" 2>&1)
    grep -q 'category="Instrument|Synth"' <<<"$scan" && grep -q 'n_inputs="0" n_outputs="2"' <<<"$scan" \
        && grep -q 'n_midi_inputs="1"' <<<"$scan" && pass "Ardour's VST3 scanner indexes an instrument, MIDI in, stereo out" \
        || fail "Ardour's VST3 scanner: $scan"

    cat >"$ardour_home/load.lua" <<LUA
local s = create_session ("$ardour_home/session", "velmora", 48000)
assert (s, "no session")
for _, kind in ipairs ({ ARDOUR.PluginType.LV2, ARDOUR.PluginType.VST3 }) do
  local p = ARDOUR.LuaAPI.new_plugin (Session, "Velmora", kind, "")
  print ("loaded", kind, p:isnil () and -1 or p:to_insert ():plugin (0):parameter_count ())
end
close_session ()
LUA
    session=$(cd "$ardour_home" && "${ardour_env[@]}" timeout 120 ardour7-lua "$ardour_home/load.lua" 2>&1)
    grep -Eq "^loaded 2 [0-9]+" <<<"$session" && pass "Ardour instantiates the LV2 plug-in" \
        || fail "Ardour could not load the LV2 plug-in: $session"
    vst3_params=$(grep -E "^loaded 7 " <<<"$session" | awk '{print $3}')
    [ "${vst3_params:--1}" -gt 100 ] && pass "Ardour instantiates the VST3 plug-in ($vst3_params parameters)" \
        || fail "Ardour could not load the VST3 plug-in: $session"

    # A session renders audio: a small Lua MIDI generator repeats A4 (400 ms on, 100 ms off) into
    # the plug-in and Ardour exports two seconds of the master bus. Ardour 7.3 frees some export
    # objects twice while tearing a session down, so the script leaves once the file is written.
    mkdir -p "$ardour_home/.config/ardour7/scripts"
    cat >"$ardour_home/.config/ardour7/scripts/velmora_test_note.lua" <<'LUA'
ardour { ["type"] = "dsp", name = "Velmora Test Note", category = "Utility", license = "GPL",
         description = [[Repeats A4: 400 ms on, 100 ms off.]] }
function dsp_ioconfig () return { { midi_in = 1, midi_out = 1, audio_in = 0, audio_out = 0 } } end
local rate, t = 48000, 0
function dsp_init (r) rate = r end
function dsp_run (_, _, n_samples)
  local period, n = rate // 2, 1
  for i = 0, n_samples - 1 do
    local phase = (t + i) % period
    if phase == 0 then midiout[n] = { time = i + 1, data = { 0x90, 69, 100 } }; n = n + 1 end
    if phase == rate * 2 // 5 then midiout[n] = { time = i + 1, data = { 0x80, 69, 0 } }; n = n + 1 end
  end
  t = t + n_samples
end
LUA
    for format in LV2 VST3; do
        cat >"$ardour_home/export.lua" <<LUA
assert (create_session ("$ardour_home/session", "velmora", 48000), "no session")
local midi, audio = ARDOUR.DataType ("midi"), ARDOUR.DataType ("audio")
local tracks = Session:new_midi_track (ARDOUR.ChanCount (midi, 1), ARDOUR.ChanCount (audio, 2), true,
  ARDOUR.LuaAPI.new_plugin_info ("Velmora", ARDOUR.PluginType.$format), nil, nil, 1, "Velmora",
  ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true, false)
local note = ARDOUR.LuaAPI.new_luaproc (Session, "Velmora Test Note")
assert (tracks:front ():add_processor_by_index (note, 0, nil, true) == 0, "no MIDI generator")
local export = Session:simple_export ()
export:set_name ("velmora")
export:set_folder ("$ardour_home/export")
export:set_range (0, 2 * 48000)
assert (export:set_preset ("75969a1c-3133-4694-864b-a1fa50e43348"), "no WAV export preset") -- "WAV @ session-rate"
print ("exported", export:run_export ())
io.stdout:flush ()
os.exit (0, false)
LUA
        # Ardour 7.3 also dies now and then inside its own export graph teardown
        # (ExportGraphBuilder::reset, "free(): invalid pointer"; about one run in ten under load),
        # sometimes before the file is finished. A run killed by a signal is tried again, twice at
        # most; a plug-in that crashed the host every time would still fail here.
        for attempt in 1 2 3; do
            rm -rf "$ardour_home/session" "$ardour_home/export"
            exported=$(cd "$ardour_home" && "${ardour_env[@]}" timeout 120 ardour7-lua "$ardour_home/export.lua" 2>&1
                       echo "exit status $?")
            status=$(tail -1 <<<"$exported" | awk '{print $3}')
            grep -q "^exported true" <<<"$exported" && break
            [ "$status" -gt 128 ] || break
            echo "note: Ardour died with signal $((status - 128)) during the $format export (attempt $attempt)"
        done
        measured=$(/usr/bin/python3 - "$ardour_home/export/velmora.wav" <<'PY' 2>&1
import sys, wave
import numpy as np
w = wave.open(sys.argv[1])
rate, frames = w.getframerate(), w.getnframes()
x = np.frombuffer(w.readframes(frames), dtype=np.int16).reshape(-1, w.getnchannels()).mean(axis=1) / 32768
spectrum = np.abs(np.fft.rfft(x * np.hanning(len(x)), 4 * len(x)))
print("%.1f %.4f %.4f %.2f" % (np.argmax(spectrum) * rate / (4 * len(x)), np.sqrt(np.mean(x * x)),
                               np.max(np.abs(x)), frames / rate))
PY
)
        read -r hz rms peak seconds <<<"$measured"
        /usr/bin/python3 -c "import sys; sys.exit(not (abs($hz - 440) < 2 and $rms > 0.01 and $peak < 1 and $seconds >= 2))" 2>/dev/null \
            && pass "Ardour renders the $format plug-in: ${hz} Hz, RMS $rms, peak $peak over ${seconds} s" \
            || fail "Ardour's render of the $format plug-in: '$measured' / $exported"
    done
    rm -rf "$ardour_home"
else
    fail "Ardour's tools are missing (tools/install-deps.sh installs them)"
fi

# 5. The standalone app without a display.
out=$(env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 "$artefacts/Standalone/Velmora" 2>&1)
status=$?
[ "$status" -eq 1 ] && grep -q "no display" <<<"$out" && pass "standalone refuses to start without a display" \
    || fail "standalone without display: status $status, output: $out"

echo "$failures failed"
[ "$failures" -eq 0 ]
