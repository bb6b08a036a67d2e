#!/bin/sh
# Two kt7sim processes answer diplomatic offers in lockstep over loopback: a
# host playing KEL with the orders HOST_ORDERS (an alliance offered to MIR,
# and a trade agreement from the computer's ORH to the computer's BRA) and a joiner playing MIR that accepts
# every offer, with the orders CLIENT_ORDERS (a proposal of its own and six
# forged answers), each in its own copy of DATA, both for DAYS days. MIR's
# acceptance must execute on both machines and both saves must hold the
# alliance; the host must refuse each forgery once ("COMMAND LOST!") so that
# none reaches the ordered stream; the hash logs must be the same and neither
# machine may find the games out of step.
# usage: AnswerProcesses.sh KT7SIM DATA WORK HOST_ORDERS CLIENT_ORDERS DAYS
set -u
kt7sim=$1 data=$2 work=$3 host_orders=$4 client_orders=$5 days=$6
forged=6

script_name="answer processes"
. "$(dirname "$0")/NetworkSteps.sh"
lay_out_machines host client

start_host --play KEL --players 2 --days "$days" --orders "$host_orders" --hash-log host.hash --save host.kt7 \
    --events host.events --debug-log host-debug.log

"$kt7sim" --world client --join "127.0.0.1:$port" --play MIR --answer accept --days "$days" --orders "$client_orders" \
    --hash-log client.hash --save client.kt7 --events client.events --debug-log client-debug.log >client.out 2>&1 &
client_pid=$!

finish_in_step "$days"
for side in host client; do
    if grep -q "Games out of synch" "$side-debug.log"; then fail "the $side found the games out of step"; fi
    if grep -q "Atempted to execute invalid order" "$side-debug.log"; then
        fail "an invalid order reached the $side's ordered stream: $(grep "Atempted" "$side-debug.log")"
    fi
    # The offers, MIR's acceptance and MIR's own proposal; no forgery.
    executed=$(grep " diplomacy " "$side.events")
    for action in "allianceaction KEL MIR 0" "allianceaction KEL MIR 2" "tradeagreementaction MIR KEL 0" \
        "tradeagreementaction ORH BRA 0"; do
        [ "$(echo "$executed" | grep -c " diplomacy $action\$")" -eq 1 ] ||
            fail "the $side did not execute \"$action\" once: $executed"
    done
    # (The computer's own embargoes are not the forged one.)
    if echo "$executed" | grep -q -e " diplomacy allianceaction KEL MIR 1\$" -e " diplomacy embargoaction KEL MIR" \
        -e " diplomacy tradeagreementaction MIR KEL 2\$" -e " diplomacy allianceaction MIR ORH"; then
        fail "a forged order executed on the $side: $executed"
    fi
    tr -d '\r' <"$side.kt7" | tr '\n' ' ' | grep -q 'alliance={ *first="KEL" *second="MIR"' ||
        fail "the $side's save holds no alliance of KEL and MIR"
done
lost=$(grep -c "COMMAND LOST!" host-debug.log)
[ "$lost" -eq "$forged" ] || fail "the host refused $lost orders, not $forged: $(grep "COMMAND LOST!" host-debug.log)"
echo "answer processes: $days days in step, MIR's acceptance on both machines, $lost forged answers refused"
