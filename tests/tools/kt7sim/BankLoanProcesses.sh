#!/bin/sh
# A bank loan taken by the player's order, told to the player only: on the
# tiny world a kt7sim playing ORH writes one BANKLOAN_LOG line to its game
# log, with the event log as its message presenter (which also lists the
# message) or without it (the headless screen's log presents it), and one
# that plays no country writes none; then a host playing ORH posts the same
# order while a joiner plays MIR for DAYS days: both machines book the loan
# under the id the order carries, and their hash logs are the same every day.
# usage: BankLoanProcesses.sh KT7SIM WORLDGEN DATA WORK DAYS
set -u
kt7sim=$1 worldgen=$2 data=$3 work=$4 days=$5

script_name="bank loan processes"
. "$(dirname "$0")/NetworkSteps.sh"
lay_out_machines told headless unplayed host client
for machine in told headless unplayed host client; do
    "$worldgen" --size tiny --out "$machine" >/dev/null 2>&1 || fail "worldgen failed for $machine"
done
cat >loan.txt <<'ORDERS'
1411.4.2 = {
    take_bank_loan = { country = "ORH" id = { id = 900001 type = 4713 } }
}
ORDERS

"$kt7sim" --world told --play ORH --days "$days" --orders loan.txt --events told.events >told.out 2>&1 ||
    fail "kt7sim with the event log failed: $(cat told.out)"
"$kt7sim" --world headless --play ORH --days "$days" --orders loan.txt --save headless.kt7 >headless.out 2>&1 ||
    fail "kt7sim without the event log failed: $(cat headless.out)"
"$kt7sim" --world unplayed --days "$days" --orders loan.txt --save unplayed.kt7 >unplayed.out 2>&1 ||
    fail "kt7sim playing no country failed: $(cat unplayed.out)"
for machine in told headless; do
    lines=$(grep -c "We have borrowed [0-9]* ducats from the bankers" $machine/logs/game.log)
    [ "$lines" -eq 1 ] || fail "the $machine game log holds $lines loan lines, not 1: $(grep borrowed $machine/logs/game.log)"
done
[ "$(grep -c "We have borrowed" unplayed/logs/game.log)" -eq 0 ] || fail "a game nobody plays logged the loan"
tr -d '\r' <unplayed.kt7 | tr '\n' ' ' | grep -q 'loan={ *id={ *id=900001 *type=4713 *}' ||
    fail "the loan was not taken in the game nobody plays"
[ "$(grep -c " message BANKLOAN ORH ---\$" told.events)" -eq 1 ] || fail "the event log does not show the loan once"

start_host --play ORH --players 2 --days "$days" --orders loan.txt --hash-log host.hash --save host.kt7 \
    --debug-log host-debug.log
"$kt7sim" --world client --join "127.0.0.1:$port" --play MIR --days "$days" --hash-log client.hash \
    --save client.kt7 --debug-log client-debug.log >client.out 2>&1 &
client_pid=$!
finish_in_step "$days"
for side in host client; do
    if grep -q "Games out of synch" "$side-debug.log"; then fail "the $side found the games out of step"; fi
    tr -d '\r' <"$side.kt7" | tr '\n' ' ' | grep -q 'loan={ *id={ *id=900001 *type=4713 *} *lender="---"' ||
        fail "the $side's save holds no bank loan of the order's id"
done
# Only the borrower's player hears of it.
[ "$(grep -c "We have borrowed" host/logs/game.log)" -eq 1 ] || fail "the host's player was not told of the loan once"
[ "$(grep -c "We have borrowed" client/logs/game.log)" -eq 0 ] || fail "the joiner's player was told of another's loan"
echo "bank loan processes: one loan line for the player, none for nobody, $days days in step with loan 900001"
