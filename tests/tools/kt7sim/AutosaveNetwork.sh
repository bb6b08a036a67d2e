#!/bin/sh
# Two kt7sim processes hold one game in lockstep over loopback, each
# machine's settings asking for an autosave every month: a host playing KEL
# that starts once two players hold countries, and a joiner playing MIR, each
# in its own copy of DATA, both for DAYS days (two month starts and the day
# the second autosave is written). Only the
# host writes "autosave.kt7" (and keeps the one before as
# "oldautosave.kt7"); both write the same hash log; each machine shows the
# saving notice on the same days, in one short run at each month's start
# that ends by the day the host's last save holds, never in between.
# usage: AutosaveNetwork.sh KT7SIM DATA WORK DAYS
set -u
kt7sim=$1 data=$2 work=$3 days=$4

script_name="autosave network"
. "$(dirname "$0")/NetworkSteps.sh"
lay_out_machines host client
for machine in host client; do
    printf 'autosave="MONTHLY"\r\n' >"$machine/settings.txt"
done

start_host --play KEL --players 2 --days "$days" --hash-log host.hash --notice-log host.notice --save host.kt7

"$kt7sim" --world client --join "127.0.0.1:$port" --play MIR --days "$days" \
    --hash-log client.hash --notice-log client.notice --save client.kt7 >client.out 2>&1 &
client_pid=$!

finish_in_step "$days"

[ -f "host/save games/autosave.kt7" ] || fail "the host wrote no autosave"
[ -f "host/save games/oldautosave.kt7" ] || fail "the host kept no autosave before its last"
[ -e "client/save games/autosave.kt7" ] && fail "the joiner wrote an autosave of its own"
cmp -s host.notice client.notice || fail "the machines showed the notice on other days: $(diff host.notice client.notice | head -n 4)"

# The days of the notice: each run starts in a month's first two days (the
# host's order comes with a frame of the first) and lasts at most two days;
# the last ends by the day the host's last save holds.
saved=$(sed -n 's/^date="\([0-9.]*\)".*/\1/p' "host/save games/autosave.kt7" | head -n 1)
[ -n "$saved" ] || fail "the host's autosave holds no date"
awk -v saved="$saved" '
    function fault(text) { print text; bad = 1; exit }
    { split($1, d, ".") }
    $2 == "saving" {
        if (run == 0 && d[3] > 2) fault("a notice starts on " $1)
        run++
        if (run > 2) fault("the notice stays up to " $1)
        last = $1
        runs += (run == 1)
        next
    }
    { run = 0 }
    END {
        if (bad) exit 1
        if (runs != 2) { print runs " notice runs, not 2"; exit 1 }
        split(last, l, "."); split(saved, s, ".")
        if (l[1] * 10000 + l[2] * 100 + l[3] > s[1] * 10000 + s[2] * 100 + s[3]) {
            print "the last notice (" last ") lasts past the save (" saved ")"
            exit 1
        }
    }' client.notice >notice-fault.txt || fail "$(cat notice-fault.txt)"
echo "autosave network: $days days in step, the host's autosave of $saved alone"
