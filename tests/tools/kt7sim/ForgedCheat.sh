#!/bin/sh
# Two kt7sim processes hold one game in lockstep over loopback: a host
# playing KEL that starts once two players hold countries, and a joiner
# playing MIR whose orders (ORDERS) are console cheats for MIR. Each in its
# own copy of DATA, both for DAYS days. The host must refuse each cheat once,
# with an Error line naming it, the joiner's machine and the rule; both must
# write the same hash log and MIR's treasury must be the same in both saves.
# usage: ForgedCheat.sh KT7SIM DATA WORK ORDERS DAYS
set -u
kt7sim=$1 data=$2 work=$3 orders=$4 days=$5

script_name="forged cheat"
. "$(dirname "$0")/NetworkSteps.sh"
lay_out_machines host client

start_host --play KEL --players 2 --days "$days" --hash-log host.hash --save host.kt7 --debug-log host-debug.log

"$kt7sim" --world client --join "127.0.0.1:$port" --play MIR --days "$days" --orders "$orders" \
    --hash-log client.hash --save client.kt7 --debug-log client-debug.log >client.out 2>&1 &
client_pid=$!

finish_in_step "$days"

refused=$(grep -c "Refused order console_cheat from machine 2: console cheats are for a game without network" \
    host-debug.log)
[ "$refused" -eq 2 ] || fail "the host refused the cheats $refused times, not twice: $(grep "Refused order" host-debug.log)"

# MIR's treasury row (CRLF lines) in a save.
treasury() {
    awk '{ sub(/\r$/, "") } $0 == "MIR={" { inside = 1; next }
         inside && /^[A-Z][A-Z][A-Z]={$/ { exit }
         inside && /^    treasury=/ { print; exit }' "$1"
}
host_treasury=$(treasury host.kt7)
client_treasury=$(treasury client.kt7)
[ -n "$host_treasury" ] || fail "the host's save has no treasury of MIR"
[ "$host_treasury" = "$client_treasury" ] || fail "MIR's treasury differs: $host_treasury, $client_treasury"
echo "forged cheat: $days days in step, both cheats refused"
