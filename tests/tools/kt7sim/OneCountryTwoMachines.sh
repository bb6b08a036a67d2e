#!/bin/sh
# Two kt7sim processes play one country in lockstep over loopback: a host
# and a joiner both on TAM, both declining every offer (--answer decline),
# from the pending-offer world WORLD and its save SAVE (sent by the host to
# the joiner), each in its own copy of WORLD, for DAYS days. The host's
# player took TAM first and is its primary player: it alone answers the
# proposals, so each open offer is declined once and no answer of the
# joiner's is refused. Both players are asked about the due loans: the bank
# loan is extended once, the joiner's second extend_loan refused once by the
# host (as it arrives, or where it runs once the loan is no longer due), and
# Braskar's loan refused once. The
# hash logs are the same and neither machine finds the games out of step.
# usage: OneCountryTwoMachines.sh KT7SIM WORLD SAVE WORK DAYS
set -u
kt7sim=$1 data=$2 save=$3 work=$4 days=$5

script_name="one country, two machines"
. "$(dirname "$0")/NetworkSteps.sh"
lay_out_machines host client
cp "$save" offers.kt7 || fail "no save $save"

"$kt7sim" --world host --host 0 --transfer-port 0 --load offers.kt7 --seed 3 --plain --play TAM --players 2 \
    --answer decline --days "$days" --hash-log host.hash --events host.events --save host.kt7 \
    --debug-log host-debug.log >host.out 2>&1 &
host_pid=$!
wait_for host.out 120 "Sending the save from 127.0.0.1:" || fail "the host never said where it sends: $(cat host.out)"
port=$(sed -n 's/^Hosting on 127\.0\.0\.1:\([0-9]*\).*/\1/p' host.out | head -n 1)
tport=$(sed -n 's/^Sending the save from 127\.0\.0\.1:\([0-9]*\).*/\1/p' host.out | head -n 1)
[ -n "$port" ] && [ -n "$tport" ] || fail "no ports in: $(cat host.out)"
"$kt7sim" --world client --join "127.0.0.1:$port" --transfer-port "$tport" --plain --play TAM --answer decline \
    --days "$days" --hash-log client.hash --events client.events --save client.kt7 \
    --debug-log client-debug.log >client.out 2>&1 &
client_pid=$!
finish_in_step "$days"

for side in host client; do
    if grep -q "Games out of synch" "$side-debug.log"; then fail "the $side found the games out of step"; fi
    # Both players were seated on TAM, the first alone as its primary one.
    [ "$(grep -c "will control Tamsar" "$side-debug.log")" -eq 2 ] ||
        fail "the $side did not seat both players on TAM: $(grep "will control" "$side-debug.log")"
    [ "$(grep -o "set as primary local" "$side/logs/game.log" | wc -l)" -eq 1 ] ||
        fail "the $side did not make one primary player: $(grep -o "Human [^:]* primary local" "$side/logs/game.log")"
    for offer in "royal_marriage HOL" "requestpeace DRV" "allianceaction BRA" "tradeagreementaction MIR" \
        "milaccess OST" "offermilaccess ORH" "callaction VEL" "offerloan KEL" "sellprov PAP"; do
        count=$(grep -c " diplomacy $offer TAM 1\( \|\$\)" "$side.events")
        [ "$count" -eq 1 ] || fail "the $side declined \"$offer\" $count times, not once: $(grep " diplomacy " "$side.events")"
    done
    refusals=$(grep -c " message CANCELLOAN TAM BRA" "$side.events")
    [ "$refusals" -eq 1 ] || fail "the $side refused Braskar's loan $refusals times, not once"
    tr -d '\r' <"$side.kt7" | tr -d ' ' | tr '\n' ' ' |
        grep -q 'id={ id=900001 type=4713 } lender="---" interest=[0-9]* amount=90000 expiry_date={ year=1416 month=3 day=4 }' ||
        fail "the $side's save does not hold the bank loan extended once, to 1416.4.5"
    # Both players answered the loans, the joiner's answers coming second;
    # no answer to a proposal is refused anywhere (the joiner's player
    # posted none).
    refused=$(grep "Refused order " "$side-debug.log")
    if echo "$refused" | grep -v -e "Refused order extend_loan" -e "Refused order cancel_loan" | grep -q "Refused"; then
        fail "the $side refused other orders: $refused"
    fi
done
# The joiner's second extension and refusal are refused once each by the
# host: as they arrive (they never reach the game) or, when they came before
# the first had run, where they run, which the joiner then refuses alike.
for order in extend_loan cancel_loan; do
    host_all=$(grep -c "Refused order $order" host-debug.log)
    [ "$host_all" -eq 1 ] || fail "the host refused the second $order $host_all times, not once: $(grep "Refused order" host-debug.log)"
    host_ran=$(grep -c "Refused order $order\$" host-debug.log)
    client_ran=$(grep -c "Refused order $order\$" client-debug.log)
    [ "$host_ran" -eq "$client_ran" ] || fail "the host refused $host_ran ${order}s as they ran, the joiner $client_ran"
done
echo "one country, two machines: $days days in step, each offer declined once by the primary player, the bank loan extended once"
