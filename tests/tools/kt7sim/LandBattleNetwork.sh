#!/bin/sh
# A networked game started from a save in the middle of a land battle: the
# tiny world's border war, its Orrhenic host marched on the Mirovian capital
# by ORDERS (seed 1, made here), sent by the host to a joiner over
# TCP; the host plays Orrhenland, the joiner Mirovia, for DAYS days. The
# battle ends on both machines alike (the beaten side's retreat ordered by
# the host): the two hash logs must be equal every day.
# SAVE_DAYS and KIND (55 and land_combat unless given) start it from
# another fight: the save is made after SAVE_DAYS days and must hold a KIND.
# MAKER_PLAY, if given, is the country played while the save is made (one
# whose host the orders must move without its computer player's say).
# Ports: the host takes free ones and prints them.
# usage: LandBattleNetwork.sh KT7SIM WORLDGEN DATA WORK ORDERS DAYS [SAVE_DAYS KIND [MAKER_PLAY]]
set -u
kt7sim=$1 worldgen=$2 data=$3 work=$4 orders=$5 days=$6 save_days=${7:-55} kind=${8:-land_combat}
maker_play=${9:-}

script_name="land battle over the network"
. "$(dirname "$0")/NetworkSteps.sh"
lay_out_machines maker host client
for machine in maker host client; do
    "$worldgen" --size tiny --out "$machine" >/dev/null 2>&1 || fail "worldgen failed for $machine"
done

"$kt7sim" --world maker --seed 1 --orders "$orders" --days "$save_days" --save land1.kt7 \
    ${maker_play:+--play "$maker_play"} >maker.out 2>&1 ||
    fail "no battle save: $(cat maker.out)"
grep -q "$kind={" land1.kt7 || fail "the save holds no $kind"

"$kt7sim" --world host --host 0 --transfer-port 0 --load land1.kt7 --play ORH --players 2 --days "$days" \
    --hash-log host.hash --debug-log host-debug.log >host.out 2>&1 &
host_pid=$!
wait_for host.out 120 "Sending the save from 127.0.0.1:" || fail "the host never said where it sends: $(cat host.out)"
port=$(sed -n 's/^Hosting on 127\.0\.0\.1:\([0-9]*\).*/\1/p' host.out | head -n 1)
tport=$(sed -n 's/^Sending the save from 127\.0\.0\.1:\([0-9]*\).*/\1/p' host.out | head -n 1)
[ -n "$port" ] && [ -n "$tport" ] || fail "no ports in: $(cat host.out)"
"$kt7sim" --world client --join "127.0.0.1:$port" --transfer-port "$tport" --play MIR --days "$days" \
    --hash-log client.hash --debug-log client-debug.log >client.out 2>&1 &
client_pid=$!
finish_in_step "$days"
echo "land battle over the network: $days days in step from $(head -n 1 host.hash)"
