# The steps the scripts share that play several windowed kt7game machines
# on the loopback (sourced; the script sets kt7game, worldgen, data, work,
# port and script_name).
pids=

# Fails with the message; the exit stops every machine started.
fail() {
    echo "$script_name: $*" >&2
    exit 1
}
# own_child PID: the process is this shell's own, not yet waited for. An id
# already waited for (a finished or killed machine) may by the end name
# another program: on a machine busy with other tests the ids come round
# within minutes.
own_child() {
    [ "$(sed -n 's/^.*) [A-Za-z] \([0-9]*\) .*$/\1/p' "/proc/$1/stat" 2>/dev/null)" = "$$" ]
}
stop_all() {
    for pid in $pids; do own_child "$pid" && kill "$pid" 2>/dev/null; done
    for pid in $pids; do wait "$pid" 2>/dev/null; done
    pids=
}
trap stop_all EXIT
trap 'stop_all; exit 1' INT TERM

# wait_for FILE SECONDS PATTERN: the pattern shows in the file; false after
# the seconds, or once the file's program (of NAME.out, NAME.hash or
# NAME/...) has ended without it.
wait_for() {
    tries=$(($2 * 10))
    owner=${1%%/*}
    owner=${owner%.*}
    while [ "$tries" -gt 0 ]; do
        grep -aq "$3" "$1" 2>/dev/null && return 0
        eval "owner_pid=\${pid_$owner:-}"
        if [ -n "$owner_pid" ] && ! kill -0 "$owner_pid" 2>/dev/null; then
            grep -aq "$3" "$1" 2>/dev/null
            return
        fi
        sleep 0.1
        tries=$((tries - 1))
    done
    return 1
}

# run NAME [OPTION...]: kt7game in the folder NAME playing the script
# NAME.txt on a fixed clock, with the session port, the loopback's search,
# its logs beside it, the options in extra_NAME and those given, in the
# background.
run() {
    name=$1
    shift
    eval "options=\${extra_$name:-}"
    # shellcheck disable=SC2086
    SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$kt7game" --world "$name" --session-port "$port" $options "$@" \
        --discovery-base "127.0.0." --fixed-clock 0.02 --ui-script "$name.txt" --debug-log "$name.debug" \
        --hash-log "$name.hash" >"$name.out" 2>&1 &
    pids="$pids $!"
    eval "pid_$name=$!"
}
# finish NAME: waits for NAME's program, which must end well.
finish() {
    eval "wait \$pid_$1"
    code=$?
    [ "$code" -eq 0 ] || fail "$1 exited with $code: $(tail -n 5 "$1.out")"
}

# A fresh work folder holding the tiny world (seed 1) in "world", made from
# a copy of the data without what a run leaves there; the shell then works
# in that folder.
lay_out_tiny_world() {
    rm -rf "$work" && mkdir -p "$work" || fail "cannot make $work"
    cp -r "$data" "$work/world" || fail "cannot copy $data"
    rm -rf "$work/world/logs" "$work/world/save games" "$work/world/kt7game.lock" "$work/world"/settings.txt*
    "$worldgen" --size tiny --seed 1 --out "$work/world" >/dev/null || fail "worldgen failed"
    cd "$work" || fail "cannot enter $work"
}
