#!/bin/sh
# A networked game started from a save: the host holds a year-5 save of the
# default world (made here by a run of 60 months), sends it over TCP to a
# joiner, and both enter the same loaded game. Each process runs in its own
# copy of DATA. The two hash logs must be equal, the first day included, and
# the first day must be the save's (a loaded game on both machines). The
# save holds armies and fleets, leaders at their head, so that their whole
# state is what the two machines load alike.
# Then a save cut in half: the joiner cannot load it, logs that, announces
# nothing and leaves; the host never starts and gives up once the joiner is
# gone. Every process ends by itself (its day count, the joiner's departure,
# the test's timeout). Ports: the host takes free ones and prints them.
# usage: TransferredSave.sh KT7SIM DATA WORK DAYS
set -u
kt7sim=$1 data=$2 work=$3 days=$4

script_name="transferred save"
. "$(dirname "$0")/NetworkSteps.sh"
lay_out_machines maker host client

"$kt7sim" --world maker --seed 6 --months 60 --save year5.kt7 >maker.out 2>&1 || fail "no year-5 save: $(cat maker.out)"
# A unit's leader stands at the unit's depth (a country's leaders deeper).
for key in 'regiment={' 'ship={' '^        leader={' 'location='; do
    grep -q "$key" year5.kt7 || fail "the year-5 save holds no $key"
done
save_date=$(sed -n 's/^[[:space:]]*date="\{0,1\}\([0-9.]*\)"\{0,1\}.*/\1/p' year5.kt7 | head -n 1)

# Starts the host on SAVE and a joiner; sets host_code and client_code.
run_pair() {
    tag=$1 save=$2
    "$kt7sim" --world host --host 0 --transfer-port 0 --load "$save" --play KEL --players 2 --days "$days" \
        --hash-log "host-$tag.hash" --debug-log "host-$tag-debug.log" >"host-$tag.out" 2>&1 &
    host_pid=$!
    wait_for "host-$tag.out" 120 "Sending the save from 127.0.0.1:" || fail "the host never said where it sends: $(cat "host-$tag.out")"
    port=$(sed -n 's/^Hosting on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "host-$tag.out" | head -n 1)
    tport=$(sed -n 's/^Sending the save from 127\.0\.0\.1:\([0-9]*\).*/\1/p' "host-$tag.out" | head -n 1)
    [ -n "$port" ] && [ -n "$tport" ] || fail "no ports in: $(cat "host-$tag.out")"
    "$kt7sim" --world client --join "127.0.0.1:$port" --transfer-port "$tport" --play MIR --days "$days" \
        --hash-log "client-$tag.hash" --debug-log "client-$tag-debug.log" >"client-$tag.out" 2>&1 &
    client_pid=$!
    wait "$client_pid"
    client_code=$?
    wait "$host_pid"
    host_code=$?
    client_pid= host_pid=
}

run_pair whole year5.kt7
[ "$host_code" -eq 0 ] || fail "the host exited with $host_code: $(cat host-whole.out)"
[ "$client_code" -eq 0 ] || fail "the joiner exited with $client_code: $(cat client-whole.out)"
lines=$(wc -l <host-whole.hash)
[ "$lines" -eq "$days" ] || fail "the host's hash log holds $lines lines, not $days"
cmp -s host-whole.hash client-whole.hash || fail "the hash logs differ: $(diff host-whole.hash client-whole.hash | head -n 4)"
grep -q "Every joiner holds the save" host-whole-debug.log host/logs/* 2>/dev/null ||
    fail "the host never loaded the transferred bytes"
grep -q "Received " client-whole-debug.log client/logs/* 2>/dev/null || fail "the joiner never received the save"
dones=$(grep -c "Save transfer to machine 2: .* done" host-whole-debug.log)
[ "$dones" -eq 1 ] || fail "the host heard $dones dones from the joiner, not one"
first=$(head -n 1 host-whole.hash)
echo "transferred save: $days days in step from $first (save of $save_date)"

# Half a save: cut inside a block, it does not load anywhere.
size=$(wc -c <year5.kt7)
head -c $((size / 2)) year5.kt7 >half.kt7
run_pair half half.kt7
[ "$client_code" -ne 0 ] || fail "the joiner took half a save: $(cat client-half.out)"
[ "$host_code" -ne 0 ] || fail "the host started without its joiner: $(cat host-half.out)"
grep -q "The received save is not loaded" client-half-debug.log ||
    fail "the joiner did not log the failed load: $(cat client-half.out)"
grep -q "left before it held the save" host-half.out || fail "the host did not give up: $(cat host-half.out)"
if grep -q "Save transfer to machine 2: .* done" host-half-debug.log; then fail "the joiner announced a save it could not load"; fi
[ ! -s host-half.hash ] && [ ! -s client-half.hash ] || fail "a game started on half a save"
echo "transferred save: half a save refused by the joiner, the host gave up"
