#!/bin/sh
# Two kt7sim processes play the two sides of the tiny world's border war
# from its start (seed 1): the host Orrhenland with HOST_ORDERS, which march
# the Mirovian host out to Elhaha and the Orrhenic host on the Mirovian
# capital, decide a royal progress, give up Orrhenland's mission and have
# the computer's Dravesh pay Mirovia a war subsidy and stop it; the joiner
# Mirovia with CLIENT_ORDERS, which call its ally Kellunmark into the war;
# both for DAYS days. Each start of a combat is told to each machine's
# player as its own side sees it (the besieger's siege on the host, the
# holder's on the joiner; the natives' attack on the Mirovian host only on
# the joiner), and each message goes to the player it concerns: the
# decision and the mission's end to the host, the subsidy and the answer to
# the call to the joiner, each machine's own events to it. The two hash logs
# must be equal every day.
# usage: CombatStartProcesses.sh KT7SIM WORLDGEN DATA WORK HOST_ORDERS CLIENT_ORDERS DAYS
set -u
kt7sim=$1 worldgen=$2 data=$3 work=$4 orders=$5 client_orders=$6 days=$7

script_name="combat start over the network"
. "$(dirname "$0")/NetworkSteps.sh"
lay_out_machines host client
for machine in host client; do
    "$worldgen" --size tiny --out "$machine" >/dev/null 2>&1 || fail "worldgen failed for $machine"
done

start_host --seed 1 --play ORH --players 2 --days "$days" --orders "$orders" --hash-log host.hash \
    --events host.events --debug-log host-debug.log
"$kt7sim" --world client --join "127.0.0.1:$port" --play MIR --days "$days" --orders "$client_orders" \
    --hash-log client.hash --events client.events --debug-log client-debug.log >client.out 2>&1 &
client_pid=$!
finish_in_step "$days"

# Each game log holds its own side's start of the siege of Haae, never the
# other's: the besieger's on the host, the holder's on the joiner; and the
# natives' attack on the Mirovian host in Elhaha only on the joiner.
grep -q "Marshal: Orrhenland lay siege to Haae, held by Mirovia\." host/logs/game.log ||
    fail "the host's game log holds no siege of Haae: $(grep Haae host/logs/game.log)"
grep -q "Marshal: Orrhenland have surrounded our walls at Haae\." client/logs/game.log ||
    fail "the joiner's game log holds no siege of its Haae: $(grep Haae client/logs/game.log)"
grep -q "Marshal: Natives fall upon Mirovia in Elhaha\." client/logs/game.log ||
    fail "the joiner's game log holds no attack on it in Elhaha: $(grep Elhaha client/logs/game.log)"
if grep -q "surrounded our walls at Haae\|fall upon Mirovia" host/logs/game.log; then
    fail "the host was told of the defender's side"
fi
if grep -q "lay siege to Haae" client/logs/game.log; then fail "the joiner was told of the besieger's side"; fi
# No order of the two players' was turned down (the computer's marches
# may be).
for side in host client; do
    if grep -q "Refused order \(diplomaticactioncommand\|execute_decision_command\|cancel_mission_command\)" \
        "$side-debug.log"; then
        fail "the $side refused an order: $(grep "Refused order" "$side-debug.log" | head -n 3)"
    fi
done
# Each player's messages on its own machine only (the event log's "message
# KEY TAG" lines): the decision and the mission's end on the host; the
# subsidy paid and stopped, Kellunmark's answer to the call and the
# natives' attack on the joiner.
for key in "DECISIONUS ORH" "MISSIONCANCELUS ORH"; do
    grep -q "^[0-9.]* message $key" host.events || fail "the host was not told $key"
    if grep -q "^[0-9.]* message $key" client.events; then fail "the joiner was told $key"; fi
done
for key in "WARSUBSIDIES DRV MIR" "MILALLHONOUR MIR" "ATTACKUS NAT"; do
    grep -q "^[0-9.]* message $key" client.events || fail "the joiner was not told $key"
    if grep -q "^[0-9.]* message $key" host.events; then fail "the host was told $key"; fi
done
[ "$(grep -c "^[0-9.]* message WARSUBSIDIES DRV MIR" client.events)" -eq 2 ] ||
    fail "the joiner was not told of the subsidy twice (paid, stopped): $(grep WARSUBSIDIES client.events)"
# Each machine is told its own country's events as its own, never the
# other's.
for pair in "host ORH MIR" "client MIR ORH"; do
    set -- $pair
    grep -q "^[0-9.]* message EVENTHAPPENUS $2 " "$1.events" || fail "the $1 was not told an event of $2 as its own"
    if grep -q "^[0-9.]* message EVENTHAPPENUS $3 " "$1.events"; then fail "the $1 was told $3's event as its own"; fi
done
echo "combat start over the network: $days days in step, each side told its own"
