#!/bin/sh
# Two kt7game --headless processes, each in its own copy of DATA, play the
# default world with seed 5 and random logging on for YEARS years from the
# defines' start date, side by side. Their final saves must be the same byte
# for byte; the random log (the Random channel's lines, which go to the
# --debug-log file) must hold the rebels' "revolt in" lines with their sizes;
# each yearly progress line must count the rebel factions, and some year must
# count at least one.
# usage: RevoltLogTwice.sh KT7GAME DATA WORK YEARS
set -u
kt7game=$1 data=$2 work=$3 years=$4

fail() {
    echo "revolt log twice: $*" >&2
    for pid in ${first_pid:-} ${second_pid:-}; do kill "$pid" 2>/dev/null; done
    exit 1
}

start=$(sed -n 's/^[[:space:]]*start_date[[:space:]]*=[[:space:]]*\([0-9][0-9]*\)\.\([0-9][0-9]*\)\.\([0-9][0-9]*\).*/\1 \2 \3/p' \
    "$data/common/defines.txt" | head -n 1)
[ -n "$start" ] || fail "no start_date in $data/common/defines.txt"
set -- $start
until="$(($1 + years)).$2.$3"

rm -rf "$work" && mkdir -p "$work" || fail "cannot make $work"
for run in first second; do
    cp -r "$data" "$work/$run" || fail "cannot copy $data"
    rm -rf "$work/$run/logs" "$work/$run/map/cache" "$work/$run/save games" \
        "$work/$run/kt7game.lock" "$work/$run"/settings.txt* "$work/$run"/gfx/flags/flagfiles.*
done
cd "$work" || fail "cannot enter $work"

"$kt7game" --headless --world first --seed 5 --until "$until" --random-log --debug-log first.log --save first.kt7 >first.out 2>first.err &
first_pid=$!
"$kt7game" --headless --world second --seed 5 --until "$until" --random-log --debug-log second.log --save second.kt7 >second.out 2>second.err &
second_pid=$!
wait "$first_pid" || fail "the first run failed: $(cat first.err)"
first_pid=
wait "$second_pid" || fail "the second run failed: $(cat second.err)"
second_pid=

[ -s first.kt7 ] || fail "the first run wrote no save"
cmp -s first.kt7 second.kt7 || fail "two processes saved differently"

log=first.log
grep -Eq ' revolt in .* size: [1-9][0-9]*' "$log" || fail "$log holds no revolt with its size"
years_seen=$(grep -c '^kt7game: [0-9]*\.1\.1 days ' first.out)
[ "$years_seen" -ge "$years" ] || fail "only $years_seen yearly lines in first.out"
grep '^kt7game: [0-9]*\.1\.1 days ' first.out | grep -vq ' factions [0-9][0-9]* ' &&
    fail "a yearly line counts no factions"
grep -Eq '^kt7game: [0-9]+\.1\.1 days .* factions [1-9][0-9]* ' first.out || fail "no year counts a faction"
echo "revolt log twice: $years years, $(grep -c ' revolt in ' "$log") revolts logged, saves alike"
# The logs are large (every draw a line): only a failure keeps them.
rm -f first.log second.log
exit 0
