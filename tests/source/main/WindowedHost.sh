#!/bin/sh
# The windowed game hosts a networked game over loopback (a free port): the
# host kt7game on SDL's offscreen driver plays KEL, driven by a script, and
# a joining kt7sim plays MIR, its chat lines posted by --orders (ORDERS:
# one that claims to come from "Player9" of KEL). Each in its own copy of
# DATA with worldgen's tiny world (seed 1) written over it.
# - Tab, "hi" and Return on the host: "MrHuman(Kellunmark): hi" in both
#   machines' game.log, and a row in the host's "chat_list" (the list's
#   rectangle differs from the shot before Return, both taken while the
#   game stands paused).
# - The joiner's forged line shows under its own player, "Player2(Mirovia)",
#   on both machines.
# - The joiner is killed (it drops): the host's "player_lost_window" names
#   Player2, the host's chat line about the loss reaches its game.log, and
#   Mirovia goes to the computer once (the host's unseating starts its
#   opponent; the window's "AI" adds none) and "AI" closes the window.
# usage: WindowedHost.sh KT7GAME KT7SIM WORLDGEN DATA WORK ORDERS
set -u
kt7game=$1 kt7sim=$2 worldgen=$3 data=$4 work=$5 orders=$6

stop_machines() {
    for pid in ${host_pid:-} ${client_pid:-}; do kill "$pid" 2>/dev/null; done
}
# On every way out, a test's time-out among them, no machine outlives the script.
trap stop_machines EXIT
trap 'stop_machines; exit 1' INT TERM
fail() {
    echo "windowed host: $*" >&2
    stop_machines
    exit 1
}
wait_for() {
    tries=$(($2 * 10))
    while [ "$tries" -gt 0 ]; do
        grep -q "$3" "$1" 2>/dev/null && return 0
        sleep 0.1
        tries=$((tries - 1))
    done
    return 1
}

rm -rf "$work" && mkdir -p "$work" || fail "cannot make $work"
world=$work/world
cp -r "$data" "$world" || fail "cannot copy $data"
"$worldgen" --size tiny --seed 1 --out "$world" >/dev/null || fail "worldgen failed"
for machine in host client; do
    cp -r "$world" "$work/$machine" || fail "cannot copy $world"
    rm -rf "$work/$machine/logs" "$work/$machine/save games" "$work/$machine/kt7game.lock" "$work/$machine"/settings.txt*
done
cd "$work" || fail "cannot enter $work"

cat >host.txt <<'SCRIPT'
move 900 700
frames 30
paused
click topbar/button_pause
text "++++"
move 900 700
frames 5
click topbar/button_pause
move 900 700
frames 5
key tab
frames 2
text "hi"
frames 3
shot before.tga
key enter
frames 5
shot after.tga
window menubar
click topbar/button_pause
move 900 700
until-shown-seconds player_lost_window 300
frames 2
element player_lost_window/Description
element menubar/chat_list
click player_lost_window/quit_button
frames 2
visible player_lost_window
SCRIPT
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$kt7game" --world host --seed 3 --host 0 --players 2 --play KEL \
    --ui-script host.txt --fixed-clock 0.02 --debug-log host.debug >host.out 2>&1 &
host_pid=$!
wait_for host.out 120 "Hosting on 127.0.0.1:" || fail "the host never said where it hosts: $(cat host.out)"
port=$(sed -n 's/^Hosting on 127\.0\.0\.1:\([0-9]*\).*/\1/p' host.out | head -n 1)
[ -n "$port" ] || fail "no port in: $(cat host.out)"

"$kt7sim" --world client --join "127.0.0.1:$port" --play MIR --days 60 --orders "$orders" \
    --hash-log client.hash >client.out 2>&1 &
client_pid=$!
# Past the joiner's chat lines, the joiner drops.
wait_for client.hash 240 "^1411\.4\.12 " || fail "the joiner never reached 1411.4.12: $(tail -n 3 client.out)"
kill -9 "$client_pid"
client_pid=
wait "$host_pid"
code=$?
host_pid=
[ "$code" -eq 0 ] || fail "the host exited with $code: $(tail -n 20 host.out)"

for side in host client; do
    log=$side/logs/game.log
    grep -q "MrHuman(Kellunmark): hi" "$log" || fail "the $side's game.log holds no host's chat line"
    line=$(grep "hail from the east" "$log" | tr -d "\r")
    case "$line" in
        *Player9* | *Kelmark*) fail "the $side shows the claimed sender: $line" ;;
        *"Player2(Mirovia): hail from the east") ;;
        *) fail "the $side names another sender than the joiner's player: $line" ;;
    esac
done
grep -q "^element player_lost_window/Description text .*Player2" host.out ||
    fail "the lost-player window does not name Player2: $(grep player_lost host.out)"
grep -q "^element menubar/chat_list .* rows [1-9]" host.out || fail "the host's chat list shows no row"
# A rectangle (X Y W H) of a top-down 32-bit shot 1024 pixels wide, as a sum.
crop() {
    row=$3
    while [ "$row" -lt $(($3 + $5)) ]; do
        dd if="$1" iflag=skip_bytes,count_bytes skip=$((18 + (row * 1024 + $2) * 4)) count=$(($4 * 4)) 2>/dev/null
        row=$((row + 1))
    done | md5sum
}
# "chat_list" lies 370 right of the menu bar's corner and 200 above it, 200 x 150.
bar=$(sed -n 's/^window menubar \(-*[0-9]*\) \(-*[0-9]*\) .*/\1 \2/p' host.out | head -n 1)
[ -n "$bar" ] || fail "the script printed no menu bar"
set -- $bar
x=$(($1 + 370)) y=$(($2 - 200))
[ -s host/before.tga ] && [ -s host/after.tga ] || fail "the host wrote no shots"
[ "$(crop host/before.tga $x $y 200 150)" = "$(crop host/after.tga $x $y 200 150)" ] &&
    fail "the host's chat list drew no row for the line at $x $y"
grep -q "MrHuman(Kellunmark): The connection to Player2 was lost" host/logs/game.log ||
    fail "the host told nobody of the loss: $(grep -c "" host/logs/game.log) lines"
# The lost country is the computer's, once.
taken=$(grep -c "AI takes control or Mirovia" host.debug)
[ "$taken" -eq 1 ] || fail "the computer took Mirovia $taken times, not once"
grep -q "^visible player_lost_window no" host.out || fail "\"AI\" left the lost-player window open"
rm -rf "$work"
echo "windowed host: the joiner's chat on both machines under its own name, the lost joiner named"
