#!/bin/sh
# Two kt7sim processes hold one game in lockstep over loopback: a host
# playing KEL that starts once two players hold countries, and a joiner
# playing MIR with the orders in ORDERS, each in its own copy of DATA, both
# for DAYS days. They must write the same hash log, neither may find the
# games out of step, the joiner's rename must hold on both machines, each of
# the joiner's forged orders must be refused once by the host, KEL must
# stay the host's human country, and the joiner's budget order must set its
# slider locks (which only its own save writes). A third process joining once the game runs
# must be dropped by the host and end by itself, failing, while the two go
# on in step. The two saves must hold the same computed strategy for every
# country, and be the same but for what each machine holds for itself (the
# player, the id rows, pending diplomatic actions and slider locks). Every
# process ends by itself (its day count, the timeout).
# usage: TwoProcesses.sh KT7SIM DATA WORK ORDERS DAYS
set -u
kt7sim=$1 data=$2 work=$3 orders=$4 days=$5
forged=7

script_name="two processes"
. "$(dirname "$0")/NetworkSteps.sh"
lay_out_machines host client late
started=$(date +%s)

start_host --play KEL --players 2 --days "$days" --hash-log host.hash --save host.kt7 --debug-log host-debug.log

"$kt7sim" --world client --join "127.0.0.1:$port" --play MIR --days "$days" --orders "$orders" \
    --hash-log client.hash --save client.kt7 --debug-log client-debug.log >client.out 2>&1 &
client_pid=$!

# The third machine comes once the game has run its first day.
wait_for host.hash 120 "crc" || fail "the game never started: $(cat host.out)"
"$kt7sim" --world late --join "127.0.0.1:$port" --play BRA --days "$days" --hash-log late.hash \
    --debug-log late-debug.log >late.out 2>&1 &
late_pid=$!

wait "$late_pid"
late_code=$?
late_ended=$(($(date +%s) - started))
wait "$client_pid"
client_code=$?
wait "$host_pid"
host_code=$?
echo "two processes: the third was dropped after $late_ended s, all ended after $(($(date +%s) - started)) s"
client_pid= host_pid= late_pid=

[ "$host_code" -eq 0 ] || fail "the host exited with $host_code: $(cat host.out)"
[ "$client_code" -eq 0 ] || fail "the joiner exited with $client_code: $(cat client.out)"
[ "$late_code" -ne 0 ] || fail "the late joiner went on: $(cat late.out)"
grep -q "dropped this machine" late.out || fail "the late joiner was not told it was dropped: $(cat late.out)"
grep -q "machine 3 connected after the game started: dropped" host.out ||
    fail "the host did not drop the late machine: $(cat host.out)"

lines=$(wc -l <host.hash)
[ "$lines" -eq "$days" ] || fail "the host's hash log holds $lines lines, not $days"
cmp -s host.hash client.hash || fail "the hash logs differ: $(diff host.hash client.hash | head -n 4)"
for side in host client; do
    if grep -q "Games out of synch" "$side-debug.log"; then fail "the $side found the games out of step"; fi
    grep -q 'name="Mirograd"' "$side.kt7" || fail "the joiner's rename is not in the $side's save"
done
# The joiner's budget order carried its slider locks; only the joiner's
# save writes its own country's.
awk '/^MIR=\{/ { inside = 1 } inside && /slider_locks=/ { getline; print; exit }' client.kt7 | grep -q "1 0 0 0 0 0 1" ||
    fail "the joiner's slider locks are not in its save"

# Every country's computed strategy is worked out alike on both machines:
# the strategy blocks of the two saves hold the same lines, and the refresh
# has judged the world (some country holds a personality other than the
# balanced one it starts with, or goals of its own).
for side in host client; do
    awk '/^    ai=\{/ { inside = 1 } inside { print } inside && /^    \}/ { inside = 0 }' "$side.kt7" >"$side.ai"
done
[ -s host.ai ] || fail "the host's save holds no strategy block"
cmp -s host.ai client.ai || fail "the strategy blocks differ: $(diff host.ai client.ai | head -n 4)"
grep -q "personality=\(military\|capital\|diplomacy\|colonial\)\|threat={\|rival={" host.ai ||
    fail "no strategy was worked out: $(head -n 20 host.ai)"

# The whole game is one on both machines, the computer-run countries' part
# of it included.
for side in host client; do strip_local "$side.kt7" >"$side.shared"; done
[ -s host.shared ] || fail "the host's save is empty"
cmp -s host.shared client.shared || fail "the saves differ: $(diff host.shared client.shared | head -n 6)"

# An order of the joiner's own that crosses the game's end, or an answer
# that crosses its proposal's end, is refused too: that is timing, the same
# on both machines, not a forgery.
lost=$(grep -c "COMMAND LOST!" host-debug.log)
crossed=$(grep -c "Refused order .* from machine 2: \(the game has ended\|an answer to no open proposal\)" host-debug.log)
lost=$((lost - crossed))
[ "$lost" -eq "$forged" ] || fail "the host refused $lost orders, not $forged: $(grep "COMMAND LOST!\|Refused order" host-debug.log)"
grep -q 'player="KEL"' host.kt7 || fail "KEL is no longer the host's country"
echo "two processes: $days days in step, $lost forged orders refused"
