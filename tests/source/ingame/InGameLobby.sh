#!/bin/sh
# The in-game lobby of a network game launched from the set-up lobby:
# kt7game processes on SDL's offscreen driver, each in its own copy of DATA
# with worldgen's tiny world (seed 1) written over it, on the loopback at
# ports of their own (PORT the set-up session, PORT + 1 the in-game lobby's),
# each driven by its own script through the menus. Alice hosts, Bob and Carl
# join from 127.0.0.2 and 127.0.0.3 (--bind). CASE:
# - play: the host shows WAITING_FOR_PLAYERS and a disabled start, the
#   joiners LOOKING_FOR_HOST and CONNECTED, every lobby ALL_PLAYERS_HERE and
#   the host's start enabled; the start closes every lobby, a chat line
#   reaches every machine, and after 100 days the three hash logs agree.
# - lost: Carl is killed once all are back: LOST_PLAYER on the others, the
#   start disabled, ai_will_do for his country in the host's orders and
#   his country the computer's on the others; the
#   host kicks his row: ALL_PLAYERS_HERE, the start, and the game runs on
#   both machines alike.
# - stranger: while Bob is still away, a scripted client bound to
#   127.0.0.4 (STRANGER: the test program and its filter) joins the host's
#   lobby port and says it is Bob: refused on the host, banned and kicked;
#   neither machine ever takes it for Bob, who then comes back.
# It prints the seconds from the host's launch until all are back.
# usage: InGameLobby.sh KT7GAME WORLDGEN DATA WORK PORT CASE [STRANGER FILTER]
set -u
kt7game=$1 worldgen=$2 data=$3 work=$4 port=$5 case=$6
stranger=${7:-} filter=${8:-}
script_name="in-game lobby ($case)"
. "$(dirname "$0")/../frontend/WindowedMachines.sh"
now() { date +%s.%N; }
seconds() { echo "$1 $2" | awk '{ printf "%.1f", $2 - $1 }'; }

lay_out_tiny_world
# The tiny world's Holmgard holds no province: the first bookmark's third
# country is one that does, for the third player.
sed 's/country = "HOL"/country = "VEL"/' "$work/world/common/bookmarks.txt" >"$work/bookmarks.txt" &&
    mv "$work/bookmarks.txt" "$work/world/common/bookmarks.txt" || fail "cannot rewrite the bookmarks"
cd "$work" || fail "cannot enter $work"
machines="host bob carl"
[ "$case" = stranger ] && machines="host bob"
for machine in $machines; do cp -r world "$machine" || fail "cannot copy the world"; done
rm -rf world

yellow=$(printf '\247Y') white=$(printf '\247W')
# The menus: Alice hosts "Friday" and, once her guests are listed, takes the
# first bookmark's first country and plays when every row names a country;
# a guest joins 127.0.0.1 and takes the shield given.
host_lines() {
    printf 'until-shown mainmenu_panel 1\nclick mainmenu_panel/multi_player_button\nuntil-shown multiplayer_menu 20\n'
    printf 'text "Alice"\nframes 1\nclick multiplayer_menu/host\nframes 1\ntext "Friday"\nframes 1\n'
    printf 'click naming_window/ok_host_button\nuntil-shown lobby 50\n'
    for guest in "$@"; do printf 'until-text lobby/multiplayer "%s" 60\n' "$guest"; done
    printf 'click bookmark_entry#1/bookmark\nframes 3\nclick shield#1\nuntil-text lobby/multiplayer "Alice (" 30\n'
    for guest in "$@"; do printf 'until-text lobby/multiplayer "%s (" 60\n' "$guest"; done
    printf 'frames 30\nenabled lobby/play_button\nclick lobby/play_button\nuntil-shown-seconds ingame_lobby_window 300\n'
}
join_lines() {
    printf 'until-shown mainmenu_panel 1\nclick mainmenu_panel/multi_player_button\nuntil-shown multiplayer_menu 20\n'
    printf 'text "%s"\nframes 1\nclick multiplayer_menu/join_direct\nframes 1\ntext "127.0.0.1"\nframes 1\n' "$1"
    printf 'click naming_window/ok_host_button\nuntil-shown-seconds lobby 120\nuntil-text lobby/multiplayer "Alice (" 90\n'
    printf 'click shield#%s\nuntil-text lobby/multiplayer "%s (" 30\n' "$2" "$1"
    printf 'until-shown-seconds ingame_lobby_window 300\n'
}
# The launch line and the first 100 days of the hash logs, the same on
# every machine given.
agree() {
    for machine in "$@"; do
        tries=6000
        while [ "$(cat "$machine.hash" 2>/dev/null | wc -l)" -lt 102 ] && [ "$tries" -gt 0 ]; do
            sleep 0.1
            tries=$((tries - 1))
        done
        [ "$tries" -gt 0 ] || fail "$machine never played 100 days: $(cat "$machine.hash" 2>/dev/null | wc -l) lines"
        head -n 101 "$machine.hash" >"$machine.101"
    done
    first=$1
    shift
    for machine in "$@"; do
        cmp -s "$first.101" "$machine.101" ||
            fail "the hash logs of $first and $machine differ: $(diff "$first.101" "$machine.101" | head -n 4)"
    done
}

case $case in
play)
    { host_lines Bob Carl
      printf 'until-text ingame_lobby_window/chatlog "Waiting for the players" 30\nframes 1\n'
      printf 'enabled ingame_lobby_window/start_button\n'
      printf 'until-text ingame_lobby_window/chatlog "All players are here." 300\n'
      printf 'enabled ingame_lobby_window/start_button\n'
      printf 'click ingame_lobby_window/start_button\nframes 5\nvisible ingame_lobby_window\n'
      printf 'move 900 700\nframes 2\nkey tab\nframes 2\nvisible chat_window\ntext "hello all"\nframes 3\nkey enter\nframes 5\n'
      printf 'element menubar/chat_list\nkey tab\nframes 2\n'
      printf 'click topbar/button_pause\ntext "++++"\nmove 900 700\nframes 100000\n'; } >host.txt
    for guest in bob:Bob:2 carl:Carl:3; do
        machine=${guest%%:*} rest=${guest#*:}
        { join_lines "${rest%%:*}" "${rest#*:}"
          printf 'until-text ingame_lobby_window/chatlog "Looking for the host" 300\n'
          printf 'until-text ingame_lobby_window/chatlog "Connected to the game." 300\nvisible ingame_lobby_window/start_button\n'
          printf 'until-text ingame_lobby_window/chatlog "All players are here." 300\n'
          printf 'frames 100000\n'; } >"$machine.txt"
    done
    run host
    wait_for host.out 60 "^shown lobby" || fail "the host never showed its lobby: $(tail -n 5 host.out)"
    run bob --bind 127.0.0.2
    run carl --bind 127.0.0.3
    wait_for host.out 300 "^shown ingame_lobby_window" || fail "the host never launched: $(tail -n 5 host.out)"
    launched=$(now)
    for machine in host bob carl; do
        wait_for "$machine.out" 240 "^text ingame_lobby_window/chatlog All players are here." ||
            fail "$machine never saw all players back: $(tail -n 5 "$machine.out")"
    done
    echo "all players back $(seconds "$launched" "$(now)") s after the host's launch"
    grep -aq "^enabled ingame_lobby_window/start_button no" host.out || fail "the start was not disabled at first"
    grep -aq "^enabled ingame_lobby_window/start_button yes" host.out || fail "the start was not enabled with all here"
    for machine in bob carl; do
        grep -aq "^visible ingame_lobby_window/start_button no" "$machine.out" || fail "$machine shows the start"
    done
    wait_for host.out 120 "^visible ingame_lobby_window no" || fail "the host's lobby stayed open"
    # The chat line shows in the game's own chat, which hears it only once
    # the lobby has closed.
    for machine in host bob carl; do
        wait_for "$machine/logs/game.log" 120 "Alice(Kellunmark): hello all" ||
            fail "the host's chat line never reached $machine: $(grep -a 'chat' "$machine.out" | head -n 3)"
    done
    agree host bob carl
    for machine in host bob carl; do
        grep -aq "Refused order \(playerconnected\|chatmessage\|startgame\)" "$machine.debug" &&
            fail "$machine refused a lobby's order: $(grep -a 'Refused order' "$machine.debug" | head -n 2)"
        grep -aq "Player arrived Alice 1 arrived" "$machine/logs/game.log" || fail "$machine never saw Alice back"
    done
    ;;
lost)
    # Carl plays VEL: a remote human's until he is lost, the computer's on
    # every machine once the host has handed it over.
    { host_lines Bob Carl
      printf 'until-text ingame_lobby_window/chatlog "All players are here." 300\n'
      printf 'controller VEL\ncommands all\n'
      printf 'until-text ingame_lobby_window/chatlog "A player was lost." 300\nframes 2\n'
      printf 'enabled ingame_lobby_window/start_button\n'
      printf 'until-controller VEL computer 60\ncommands all\n'
      printf 'click ingame_multiplayer_entry#3/button_kick\nframes 2\n'
      printf 'until-text ingame_lobby_window/chatlog "All players are here." 10\nframes 1\n'
      printf 'enabled ingame_lobby_window/start_button\nclick ingame_lobby_window/start_button\nframes 5\n'
      printf 'click topbar/button_pause\ntext "++++"\nmove 900 700\nframes 100000\n'; } >host.txt
    for guest in bob:Bob:2 carl:Carl:3; do
        machine=${guest%%:*} rest=${guest#*:}
        { join_lines "${rest%%:*}" "${rest#*:}"
          printf 'until-text ingame_lobby_window/chatlog "All players are here." 300\ncontroller VEL\n'
          [ "$machine" = bob ] &&
              printf 'until-text ingame_lobby_window/chatlog "A player was lost." 300\nuntil-controller VEL computer 120\n'
          printf 'frames 100000\n'
        } >"$machine.txt"
    done
    run host
    wait_for host.out 60 "^shown lobby" || fail "the host never showed its lobby: $(tail -n 5 host.out)"
    run bob --bind 127.0.0.2
    # Carl joins second: his row is the third.
    wait_for host.out 300 "^text lobby/multiplayer Bob" || fail "Bob never joined: $(tail -n 5 bob.out)"
    run carl --bind 127.0.0.3
    for machine in host bob carl; do
        wait_for "$machine.out" 300 "^text ingame_lobby_window/chatlog All players are here." ||
            fail "$machine never saw all players back: $(tail -n 5 "$machine.out")"
    done
    kill -9 "$pid_carl"
    pid_carl=
    wait_for host.out 300 "^text ingame_lobby_window/chatlog A player was lost." ||
        fail "the host never lost Carl: $(tail -n 5 host.out)"
    # Bob's session hears of the loss from the host, and the host's word
    # that Carl left reaches him.
    wait_for bob.out 120 "^text ingame_lobby_window/chatlog A player was lost." ||
        fail "Bob never showed Carl lost: $(tail -n 5 bob.out)"
    wait_for bob/logs/game.log 120 "Player left Carl " || fail "Bob never heard that Carl left"
    for machine in host bob; do
        wait_for "$machine.out" 120 "^controller VEL computer" ||
            fail "$machine never gave Carl's country to the computer: $(grep -a '^controller' "$machine.out")"
        grep -aq "^controller VEL remote" "$machine.out" || fail "$machine did not have Carl play VEL at first"
    done
    # The host's orders between the two listings: the loss's alone.
    awk '/^commands all$/ { n++; next } /^end$/ { if (n == 2) exit; next } n == 2' host.out >lost.orders
    awk '/^ai_will_do/ { o = 1 } o && /^}/ { o = 0 } o' lost.orders | grep -aq 'country *= *"VEL"' ||
        fail "the host's orders for the loss hold no ai_will_do for VEL: $(cat lost.orders)"
    wait_for host.out 60 "^enabled ingame_lobby_window/start_button no" || fail "the start stayed enabled with Carl lost"
    wait_for host.out 120 "^enabled ingame_lobby_window/start_button yes" || fail "the kick did not free the start"
    grep -aq "Player removed Carl " host/logs/game.log || fail "the host's kick did not remove Carl"
    agree host bob
    grep -aq "Refused order \(playerconnected\|startgame\)" bob.debug &&
        fail "Bob refused a lobby's order: $(grep -a 'Refused order' bob.debug | head -n 2)"
    ;;
stranger)
    [ -n "$stranger" ] || fail "no stranger program given"
    { host_lines Bob
      printf 'until-text ingame_lobby_window/chatlog "Waiting for the players" 30\n'
      printf 'until-text ingame_lobby_window/chatlog "All players are here." 400\nframes 5\n'; } >host.txt
    { join_lines Bob 2
      printf 'until-text ingame_lobby_window/chatlog "All players are here." 400\nframes 5\n'; } >bob.txt
    run host
    wait_for host.out 60 "^shown lobby" || fail "the host never showed its lobby: $(tail -n 5 host.out)"
    run bob --bind 127.0.0.2
    wait_for host.out 300 "^text ingame_lobby_window/chatlog Waiting for the players" || fail "the host never waited"
    KT7_STRANGER_PORT=$((port + 1)) KT7_STRANGER_NAME=Bob "$stranger" --gtest_also_run_disabled_tests \
        --gtest_filter="$filter" >stranger.out 2>&1 || fail "the stranger was not turned away: $(tail -n 20 stranger.out)"
    finish bob
    finish host
    grep -aq "Refused order playerconnected from machine 2" host.debug ||
        fail "the host did not refuse the stranger's claim: $(grep -a 'Refused' host.debug | head -n 3)"
    for machine in host bob; do
        grep -aq "Player arrived Bob 2 " "$machine/logs/game.log" && fail "$machine took the stranger for Bob"
        grep -aq "Player arrived Bob 3 arrived" "$machine/logs/game.log" || fail "$machine never saw Bob back"
    done
    ;;
*)
    fail "no case $case"
    ;;
esac
exit 0
