# Sourced by the window tests: an X server and a JACK server of their own.

# start_xvfb LOG: claims a free display number, starts Xvfb on it and exports DISPLAY; sets
# xvfb_pid. Returns 77 when no X server can be started.
start_xvfb() {
    local n log=$1
    display=""
    # A display number nobody uses; Xvfb claims it with its lock file.
    for n in $(seq 91 140); do
        if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
            display=":$n"
            break
        fi
    done
    [ -n "$display" ] || { echo "SKIP: no free X display number"; return 77; }

    Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do
        xdpyinfo -display "$display" >/dev/null 2>&1 && break
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.1
    done
    if ! xdpyinfo -display "$display" >/dev/null 2>&1; then
        echo "SKIP: Xvfb could not start: $(tail -3 "$log")"
        return 77
    fi
    export DISPLAY=$display
}

# start_jack NAME LOG: a JACK server with the dummy backend, so that a host's audio thread runs;
# exports JACK_DEFAULT_SERVER and sets jackd_pid. Returns 1 when it does not come up.
start_jack() {
    export JACK_DEFAULT_SERVER=$1
    jackd --no-realtime -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 512 >"$2" 2>&1 &
    jackd_pid=$!
    for _ in $(seq 100); do
        jack_lsp >/dev/null 2>&1 && return 0
        kill -0 "$jackd_pid" 2>/dev/null || break
        sleep 0.1
    done
    jack_lsp >/dev/null 2>&1
}
