#!/bin/sh
# The sea war over the network: the island fixture of the tiny world
# (SeaWarFixtures.cmake, made here by MakeSeaWarFixtures.cmake), Dravesh at
# war with Ostra over an island no army reaches by land, is loaded by a host
# that sends it over TCP to a joiner. The host plays Kellunmark, the joiner
# Mirovia, for DAYS days with seed 3 (as the fixture's own run in
# SeaWar.cmake); Dravesh and Ostra are left to the computer, which
# runs on the host only and sends its orders as commands, so the shipping,
# the landing and the fight on the island must come out alike on both
# machines. Each machine has its own copy of the tiny world (the save loads
# into that world only). The two hash logs must be equal every day, neither
# machine may find the games out of step, and the two saves must be the
# same but for what each machine holds for itself (the player, the id rows
# and pending diplomatic actions). The host's game must have waged the sea
# war: its opponents carried Dravesh's host to the island as an invasion and
# landed it (the host's tally of sea transport), and it fought there (a land
# battle in 16 in the host's event log). Ports: the host takes free ones and
# prints them.
# usage: SeaWarNetwork.sh KT7SIM WORLDGEN CMAKE DATA WORK DAYS
set -u
kt7sim=$1 worldgen=$2 cmake=$3 data=$4 work=$5 days=$6

script_name="sea war over the network"
. "$(dirname "$0")/NetworkSteps.sh"
lay_out_machines
"$cmake" -DKT7SIM="$kt7sim" -DDATA="$data" -DWORK="$work" -DWORLDGEN="$worldgen" \
    -P "$(dirname "$0")/MakeSeaWarFixtures.cmake" >fixtures.out 2>&1 || fail "no fixtures: $(cat fixtures.out)"
[ -s island.kt7 ] || fail "MakeSeaWarFixtures.cmake wrote no island.kt7"
for machine in host client; do
    cp -r tiny "$machine" || fail "cannot copy the tiny world for the $machine"
    rm -rf "$machine/logs" "$machine/map/cache" "$machine/save games" "$machine/kt7game.lock" "$machine"/settings.txt* "$machine"/gfx/flags/flagfiles.*
done

"$kt7sim" --world host --host 0 --transfer-port 0 --load island.kt7 --seed 3 --play KEL --players 2 --days "$days" \
    --hash-log host.hash --events host.events --save host.kt7 --debug-log host-debug.log >host.out 2>&1 &
host_pid=$!
wait_for host.out 120 "Sending the save from 127.0.0.1:" || fail "the host never said where it sends: $(cat host.out)"
port=$(sed -n 's/^Hosting on 127\.0\.0\.1:\([0-9]*\).*/\1/p' host.out | head -n 1)
tport=$(sed -n 's/^Sending the save from 127\.0\.0\.1:\([0-9]*\).*/\1/p' host.out | head -n 1)
[ -n "$port" ] && [ -n "$tport" ] || fail "no ports in: $(cat host.out)"
"$kt7sim" --world client --join "127.0.0.1:$port" --transfer-port "$tport" --seed 3 --play MIR --days "$days" \
    --hash-log client.hash --save client.kt7 --debug-log client-debug.log >client.out 2>&1 &
client_pid=$!
finish_in_step "$days"

for side in host client; do
    if grep -q "Games out of synch" "$side-debug.log" "$side.out"; then fail "the $side found the games out of step"; fi
    strip_local "$side.kt7" >"$side.shared"
done
[ -s host.shared ] || fail "the host's save is empty"
cmp -s host.shared client.shared || fail "the saves differ: $(diff host.shared client.shared | head -n 6)"

# The computer on the host carried Dravesh's host over the sea to the island
# as an invasion, landed it and fought there.
tally=$(grep '^  sea transport ' host.out)
for count in landings invasions; do
    number=$(echo "$tally" | sed -n "s/.* $count \([0-9]*\).*/\1/p")
    [ "${number:-0}" -ge 1 ] || fail "the host's opponents made no $count: $(cat host.out)"
done
grep -q "^[0-9.]* battle 16 land \(DRV OST\|OST DRV\) " host.events ||
    fail "Dravesh's host never fought on the island: $(grep ' DRV\| OST' host.events | head -n 20)"
echo "sea war over the network: $days days in step from $(head -n 1 host.hash)," \
    "$(grep -c '^[0-9.]* battle 16 land' host.events) battles on the island"
