#!/bin/sh
# Two kt7sim processes play the two sides of the tiny world's border war
# from its start (seed 1): the host Orrhenland with ORDERS, which march the
# Mirovian host out to Elhaha and the Orrhenic host on the Mirovian capital,
# the joiner Mirovia, for DAYS days. Each start of a combat is told to each
# machine's player as its own side sees it (the besieger's siege on the
# host, the holder's on the joiner; the natives' attack on the Mirovian
# host only on the joiner), and the two hash logs must be equal every day.
# usage: CombatStartProcesses.sh KT7SIM WORLDGEN DATA WORK ORDERS DAYS
set -u
kt7sim=$1 worldgen=$2 data=$3 work=$4 orders=$5 days=$6

script_name="combat start over the network"
. "$(dirname "$0")/NetworkSteps.sh"
lay_out_machines host client
for machine in host client; do
    "$worldgen" --size tiny --out "$machine" >/dev/null 2>&1 || fail "worldgen failed for $machine"
done

start_host --seed 1 --play ORH --players 2 --days "$days" --orders "$orders" --hash-log host.hash \
    --debug-log host-debug.log
"$kt7sim" --world client --join "127.0.0.1:$port" --play MIR --days "$days" \
    --hash-log client.hash --debug-log client-debug.log >client.out 2>&1 &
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
echo "combat start over the network: $days days in step, each side told its own"
