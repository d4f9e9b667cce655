#!/usr/bin/env bash
# CPU use of the standalone app with its editor open, measured from outside: the app runs in a
# private Xvfb with audio on JACK's dummy backend, a key of the on-screen keyboard is held with
# the mouse so a note sounds (and the scope moves), and the app's threads are read from /proc over
# the measuring time. Prints each busy thread and the total in percent of one core.
# Usage: bench/editor_cpu.sh [STANDALONE_APP] [SECONDS] [--silent]
# VELMORA_CPU_CAPTURE=FILE.xwd keeps a screen capture taken at the end.
set -u
app=${1:-build/src/plugin/format/Velmora_artefacts/Release/Standalone/Velmora}
seconds=${2:-10}
silent=${3:-}
for tool in Xvfb jackd xdotool xdpyinfo; do
    command -v "$tool" >/dev/null || { echo "missing $tool (tools/install-deps.sh installs it)"; exit 1; }
done
[ -x "$app" ] || { echo "no standalone app at $app"; exit 1; }

work=$(mktemp -d)
pids=()
cleanup() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null && wait "${pids[i]}" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT

display=""
for n in $(seq 141 190); do
    [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ] && { display=":$n"; break; }
done
[ -n "$display" ] || { echo "no free X display number"; exit 1; }
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done

export JACK_NO_AUDIO_RESERVATION=1 JACK_DEFAULT_SERVER="velmora-cpu-$$"
jackd -n "$JACK_DEFAULT_SERVER" -r -d dummy -r 48000 -p 512 >"$work/jack.log" 2>&1 &
pids+=($!)
sleep 1

export DISPLAY=$display HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$XDG_CONFIG_HOME"
"$app" >"$work/app.log" 2>&1 &
app_pid=$!
pids+=($app_pid)
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Velmora$' 2>/dev/null | head -1)
[ -n "$window" ] || { echo "no Velmora window appeared"; cat "$work/app.log"; exit 1; }
sleep 2

if [ "$silent" != "--silent" ]; then
    # The editor opens at scale 0.85 (1003 x 765) at the bottom of the window's frame; hold a
    # key of the on-screen keyboard (canvas point 300, 860).
    eval "$(xdotool getwindowgeometry --shell "$window")"
    border=$(((WIDTH - 1003) / 2))
    top=$((HEIGHT - 765 - border))
    xdotool mousemove $((X + border + 255)) $((Y + top + 731)) mousedown 1
    sleep 1
fi

ticks() { for t in /proc/"$app_pid"/task/*; do echo "$(basename "$t") $(tr ' ' _ <"$t/comm") $(awk '{print $14 + $15}' "$t/stat")"; done | sort; }
ticks >"$work/before"
start=$(date +%s.%N)
sleep "$seconds"
ticks >"$work/after"
end=$(date +%s.%N)
[ -n "${VELMORA_CPU_CAPTURE:-}" ] && xwd -root -silent -out "$VELMORA_CPU_CAPTURE"

join "$work/before" "$work/after" | awk -v start="$start" -v end="$end" -v hz="$(getconf CLK_TCK)" -v main="$app_pid" '
    BEGIN { seconds = end - start }
    { share = 100 * ($5 - $3) / hz / seconds; total += share
      name = ($1 == main) ? "(message thread)" : $2
      if (share > 0) printf "  thread %-8s %-18s %5.2f %%\n", $1, name, share }
    END { printf "total %.2f %% of one core over %.1f s\n", total, seconds }'
