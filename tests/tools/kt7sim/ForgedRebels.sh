#!/bin/sh
# Two kt7sim processes hold one game in lockstep over loopback: a host
# playing KEL that starts once two players hold countries, and a joiner
# playing VEL whose orders (ORDERS) give in to rebels: twice on one day to
# the faction rising in VEL, and once to the faction rising in PAP as if it
# rose in VEL. Each in its own copy of DATA, both for DAYS days. Both
# machines must accept the first and refuse the other two, write the same
# hash log and hold VEL's acceptance date alike.
# usage: ForgedRebels.sh KT7SIM DATA WORK ORDERS DAYS
set -u
kt7sim=$1 data=$2 work=$3 orders=$4 days=$5

script_name="forged rebels"
. "$(dirname "$0")/NetworkSteps.sh"
lay_out_machines host client

start_host --play KEL --players 2 --days "$days" --hash-log host.hash --save host.kt7 --debug-log host-debug.log

"$kt7sim" --world client --join "127.0.0.1:$port" --play VEL --days "$days" --orders "$orders" \
    --hash-log client.hash --save client.kt7 --debug-log client-debug.log >client.out 2>&1 &
client_pid=$!

finish_in_step "$days"

# The host refuses both: as the joiner posts them (they never reach the
# game) or, for the second of the day when it came before the first had
# run, as it executes, which the joiner then refuses alike.
refused=$(grep -c "Refused order execute_rebel_acceptance_command" host-debug.log)
[ "$refused" -eq 2 ] || fail "the host refused $refused acceptances, not 2: $(grep "Refused order" host-debug.log)"
host_ran=$(grep -c "Refused order execute_rebel_acceptance_command$" host-debug.log)
client_ran=$(grep -c "Refused order execute_rebel_acceptance_command$" client-debug.log)
[ "$host_ran" -eq "$client_ran" ] || fail "the host refused $host_ran acceptances as they ran, the joiner $client_ran"
for machine in host client; do
    given=$(grep -c "Message REBELACCEPTANCE[A-Z]* VEL .*REBELS=\"[^\"]*\"" $machine-debug.log)
    [ "$given" -eq 1 ] || fail "the $machine told $given acceptances by VEL, not 1"
done

# VEL's last acceptance (CRLF lines) in a save: the day of the one accepted.
accepted() {
    awk '{ sub(/\r$/, "") } $0 == "VEL={" { inside = 1; next }
         inside && /^[A-Z][A-Z][A-Z]={$/ { exit }
         inside && /^    last_rebel_acceptance=/ { found = 1; next }
         found && /^        (year|month|day)=/ { printf "%s ", $1 }
         found && /^    }$/ { exit }' "$1"
}
host_accepted=$(accepted host.kt7)
client_accepted=$(accepted client.kt7)
# The save counts months and days from 0. The joiner posts on 5 April; the
# host runs ahead at full speed, so the order executes on the day it reaches
# the host: 5 April on a quiet machine, a few days later on a loaded one.
case "$host_accepted" in
"year=1411 month=3 day="[4-9]" " | "year=1411 month=3 day=1"[0-9]" ") ;;
*) fail "the host's save holds VEL's acceptance as: $host_accepted, not from 5 April on" ;;
esac
[ "$host_accepted" = "$client_accepted" ] || fail "VEL's acceptance differs: $host_accepted, $client_accepted"
echo "forged rebels: $days days in step, one acceptance, two refused"
