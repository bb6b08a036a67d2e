#!/bin/sh
# Four kt7sim processes hold one game in lockstep over loopback, each in its
# own copy of DATA: a host playing KEL that starts once four players hold
# countries, and three joiners playing MIR, VEL and BRA; every other country
# is computer-run on the host. Each writes a hash log (every day's state).
# - DAYS days from the start: the four logs are the same line for line;
# - the same with the BRA joiner killed (SIGKILL by its pid) once it has
#   played KILL days: the host and the other two go on to DAYS in step, the
#   host told the machine is gone;
# - a save of the computer campaign after SAVE_MONTHS months, sent by the
#   host over TCP to its joiners (--transfer-port): LOADED days in step,
#   the first day the save's.
# Every process ends by itself (its day count, the test's timeout). Ports:
# the host takes free ones and prints them.
# usage: FourMachines.sh KT7SIM DATA WORK DAYS KILL SAVE_MONTHS LOADED
set -u
kt7sim=$1 data=$2 work=$3 days=$4 kill_day=$5 save_months=$6 loaded=$7

script_name="four machines"
. "$(dirname "$0")/../kt7sim/NetworkSteps.sh"
joiner_pids=
fail_all() {
    for pid in $joiner_pids; do kill "$pid" 2>/dev/null; done
    fail "$@"
}
lay_out_machines maker host j2 j3 j4

# Starts the host (named TAG) and the three joiners for COUNT days, with
# the options after COUNT for the host; sets host_pid, joiner_pids and
# pid_BRA (the BRA joiner's).
run_four() {
    tag=$1 count=$2
    shift 2
    "$kt7sim" --world host --host 0 --play KEL --players 4 --days "$count" --hash-log "$tag-host.hash" \
        --debug-log "$tag-host-debug.log" "$@" >"$tag-host.out" 2>&1 &
    host_pid=$!
    wait_for "$tag-host.out" 120 "Hosting on 127\.0\.0\.1:[0-9]" || fail "the host never said where it hosts: $(cat "$tag-host.out")"
    port=$(sed -n 's/^Hosting on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$tag-host.out" | head -n 1)
    transfer=
    if [ "$#" -gt 0 ]; then
        wait_for "$tag-host.out" 120 "Sending the save from 127\.0\.0\.1:[0-9]" ||
            fail "the host never said where it sends: $(cat "$tag-host.out")"
        transfer="--transfer-port $(sed -n 's/^Sending the save from 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$tag-host.out" | head -n 1)"
    fi
    joiner_pids=
    for machine in "j2 MIR" "j3 VEL" "j4 BRA"; do
        set -- $machine
        # shellcheck disable=SC2086
        "$kt7sim" --world "$1" --join "127.0.0.1:$port" $transfer --play "$2" --days "$count" \
            --hash-log "$tag-$1.hash" --debug-log "$tag-$1-debug.log" >"$tag-$1.out" 2>&1 &
        joiner_pids="$joiner_pids $!"
        eval "pid_$2=$!"
    done
}

# Waits for the joiners and the host; each must end well, unless named
# after the first argument (a killed joiner's pid).
finish_four() {
    killed=${1:-}
    for pid in $joiner_pids; do
        wait "$pid"
        code=$?
        [ "$pid" = "$killed" ] || [ "$code" -eq 0 ] || fail_all "a joiner (pid $pid) exited with $code"
    done
    wait "$host_pid"
    host_code=$?
    host_pid= joiner_pids=
    [ "$host_code" -eq 0 ] || fail "the host exited with $host_code: $(tail -n 5 "$tag-host.out")"
}

# The hash logs of the machines named hold the same COUNT lines as the
# host's.
same_logs() {
    tag=$1 count=$2
    shift 2
    lines=$(wc -l <"$tag-host.hash")
    [ "$lines" -eq "$count" ] || fail "$tag: the host's hash log holds $lines lines, not $count"
    for machine in "$@"; do
        cmp -s "$tag-host.hash" "$tag-$machine.hash" ||
            fail "$tag: the hash logs of the host and $machine differ: $(diff "$tag-host.hash" "$tag-$machine.hash" | head -n 4)"
        if grep -q "Games out of synch" "$tag-$machine-debug.log"; then fail "$tag: $machine found the games out of step"; fi
    done
    if grep -q "Games out of synch" "$tag-host-debug.log"; then fail "$tag: the host found the games out of step"; fi
}

started=$(date +%s)
run_four whole "$days"
finish_four
same_logs whole "$days" j2 j3 j4
echo "four machines: $days days in step after $(($(date +%s) - started)) s"

started=$(date +%s)
run_four lost "$days"
wait_for lost-j4.hash 600 "" || fail_all "the BRA joiner never started"
while [ "$(wc -l <lost-j4.hash)" -lt "$kill_day" ]; do
    kill -0 "$pid_BRA" 2>/dev/null || fail_all "the BRA joiner ended before day $kill_day: $(tail -n 5 lost-j4.out)"
    sleep 0.05
done
kill -KILL "$pid_BRA"
finish_four "$pid_BRA"
same_logs lost "$days" j2 j3
killed_at=$(wc -l <lost-j4.hash)
head -n "$killed_at" lost-host.hash | cmp -s - lost-j4.hash ||
    fail "the killed joiner's days are not the host's: $(head -n "$killed_at" lost-host.hash | diff - lost-j4.hash | head -n 4)"
grep -q "Client Dissconnneced" lost-host-debug.log host/logs/* 2>/dev/null || fail "the host never heard that the joiner was lost"
echo "four machines: BRA killed after $killed_at days, the other three $days days in step after $(($(date +%s) - started)) s"

"$kt7sim" --world maker --seed 1 --months "$save_months" --save campaign.kt7 >maker.out 2>&1 ||
    fail "no campaign save: $(cat maker.out)"
save_date=$(sed -n 's/^[[:space:]]*date="\{0,1\}\([0-9.]*\)"\{0,1\}.*/\1/p' campaign.kt7 | head -n 1)
started=$(date +%s)
run_four sent "$loaded" --load campaign.kt7 --transfer-port 0
finish_four
same_logs sent "$loaded" j2 j3 j4
grep -q "Every joiner holds the save" sent-host-debug.log host/logs/* 2>/dev/null || fail "the host never loaded the sent save"
echo "four machines: the save of $save_date sent to three joiners, $loaded days in step after $(($(date +%s) - started)) s"
