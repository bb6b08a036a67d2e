#!/bin/sh
# Two kt7sim processes hold one game of the default world in lockstep over
# loopback while the computer opponents wage war at their most aggressive
# (gameplay option 9 set to 2 in each machine's gameplaysettings.txt): a
# host playing KEL that starts once two players hold countries and a joiner
# playing VEL, both for DAYS days, each declining every offer (a player who
# took a peace that gives its country away would leave the game). They must
# write the same hash log,
# neither may find the games out of step, and their saves must be the same
# but for what each machine holds for itself (the player, the id rows and
# pending diplomatic actions).
# usage: AggressiveProcesses.sh KT7SIM DATA WORK DAYS
set -u
kt7sim=$1 data=$2 work=$3 days=$4

script_name="aggressive processes"
. "$(dirname "$0")/NetworkSteps.sh"
lay_out_machines host client
for machine in host client; do
    settings="$machine/gameplaysettings.txt"
    # The tenth option of the list (index 9) is the opponents' aggressiveness.
    sed 's/^\(\tsetgameplayoptions = {\( [0-9]*\)\{9\}\) [0-9]*/\1 2/' "$settings" >"$settings.new" &&
        mv "$settings.new" "$settings" || fail "cannot set the aggressiveness in $settings"
    grep -q "setgameplayoptions = {\( [0-9]*\)\{9\} 2 " "$settings" ||
        fail "the aggressiveness is not 2 in $settings: $(cat "$settings")"
done

start_host --play KEL --answer decline --players 2 --days "$days" --hash-log host.hash --save host.kt7 --debug-log host-debug.log
"$kt7sim" --world client --join "127.0.0.1:$port" --play VEL --answer decline --days "$days" --hash-log client.hash \
    --save client.kt7 --debug-log client-debug.log >client.out 2>&1 &
client_pid=$!
finish_in_step "$days"

for side in host client; do
    if grep -q "Games out of synch" "$side-debug.log"; then fail "the $side found the games out of step"; fi
    strip_local "$side.kt7" >"$side.shared"
done
[ -s host.shared ] || fail "the host's save is empty"
cmp -s host.shared client.shared || fail "the saves differ: $(diff host.shared client.shared | head -n 6)"
# The game played was the aggressive one.
grep -A1 '^    setgameplayoptions={' host.kt7 | grep -q '^ *\([0-9]* \)\{9\}2 ' ||
    fail "the host's game was not played at aggressiveness 2: $(grep -A1 '^    setgameplayoptions={' host.kt7)"
echo "aggressive processes: $days days in step"
