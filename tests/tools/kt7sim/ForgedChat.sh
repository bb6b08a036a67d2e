#!/bin/sh
# Two kt7sim processes hold one game in lockstep over loopback: a host
# playing KEL and a joiner playing MIR whose orders (ORDERS) send a chat line
# to every player claiming to come from another user of KEL, then a private
# line to a player nobody is. Each in its own copy of DATA, both for DAYS
# days. Both machines must log the first line in the player's game.log
# under the joiner's own name and country, never the claimed ones; the
# private line reaches both machines but shows only on the joiner's.
# usage: ForgedChat.sh KT7SIM DATA WORK ORDERS DAYS
set -u
kt7sim=$1 data=$2 work=$3 orders=$4 days=$5

script_name="forged chat"
. "$(dirname "$0")/NetworkSteps.sh"
lay_out_machines host client

start_host --play KEL --players 2 --days "$days" --hash-log host.hash

"$kt7sim" --world client --join "127.0.0.1:$port" --play MIR --days "$days" --orders "$orders" \
    --hash-log client.hash >client.out 2>&1 &
client_pid=$!

finish_in_step "$days"

# Each machine's game.log holds the player's logged messages, the chat lines
# among them.
for side in host client; do
    log=$side/logs/game.log
    line=$(grep "hail from the east" "$log" | tr -d "\r")
    [ -n "$line" ] || fail "the $side's game.log holds no chat line: $(grep -c "" "$log") lines"
    case "$line" in
        *Player9* | *Kelmark*) fail "the $side shows the claimed sender: $line" ;;
    esac
    case "$line" in
        *"Player2(Mirovia): hail from the east") ;;
        *) fail "the $side names another sender than the joiner's player: $line" ;;
    esac
done
private=$(grep -c "Player2(Mirovia)\*: for your eyes only" client/logs/game.log)
[ "$private" -eq 1 ] || fail "the joiner logged its private line $private times, not once"
if grep -q "for your eyes only" host/logs/game.log; then fail "the host shows a line not meant for its player"; fi
echo "forged chat: $days days in step, the line shown under the joiner's own name on both machines"
