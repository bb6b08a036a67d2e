#!/bin/sh
# Network games from the front end: kt7game processes on SDL's offscreen
# driver, each in its own copy of DATA with worldgen's tiny world (seed 1)
# written over it, on the loopback at ports of their own (PORT: the set-up
# session; PORT + 1 and PORT + 2 stay the lobby's and the transfers'), each
# driven by its own script through the menus. CASE:
# - play: Alice hosts "Friday", Bob joins 127.0.0.1; both lists show two
#   rows (kick and ban on the host's only); Bob's typed line shows on both
#   as "§YBob§W: hi"; Bob's forged posts (addplayer for another machine,
#   set_controller for machine 1, resetgame, startgame) are each refused
#   by the host and change nothing, and his chat line claiming Alice's name
#   shows under his own; both pick countries (rows renamed); Alice's play
#   launches both (Server: yes and no) with equal launch lines in both hash
#   logs.
# - scan: a scan over 127.0.0. lists the host once and drops it once it
#   has gone.
# - version: a host of other data: BAD_VERSION.
# - kickban: Alice kicks Bob (YOUKICKED, the dialog's agree back to the
#   menu), he joins again, she bans him, and his third join says BANNED.
# - notfound: no game at the address: GAME_NOT_FOUND.
# - nametaken: a second "Alice" is told NAME_TAKEN and sees no lobby.
# usage: NetworkLobby.sh KT7GAME WORLDGEN DATA WORK PORT CASE
set -u
kt7game=$1 worldgen=$2 data=$3 work=$4 port=$5 case=$6
script_name="network lobby ($case)"
. "$(dirname "$0")/WindowedMachines.sh"

lay_out_tiny_world
machines="host join"
for machine in $machines; do cp -r world "$machine" || fail "cannot copy the world"; done
rm -rf world

# The menu's steps: NAME hosts GAME, or joins the loopback.
host_lines() {
    printf 'until-shown mainmenu_panel 1\nclick mainmenu_panel/multi_player_button\nuntil-shown multiplayer_menu 20\n'
    printf 'text "%s"\nframes 1\nclick multiplayer_menu/host\nframes 1\ntext "%s"\nframes 1\n' "$1" "$2"
    printf 'click naming_window/ok_host_button\nuntil-shown lobby 50\n'
}
join_lines() {
    printf 'until-shown mainmenu_panel 1\nclick mainmenu_panel/multi_player_button\nuntil-shown multiplayer_menu 20\n'
    printf 'text "%s"\nframes 1\n' "$1"
    printf 'click multiplayer_menu/join_direct\nframes 1\ntext "127.0.0.1"\nframes 1\nclick naming_window/ok_host_button\n'
}
yellow=$(printf '\247Y') white=$(printf '\247W')

case $case in
play)
    { host_lines Alice Friday
      printf 'until-text lobby/multiplayer "Bob" 120\nvisible multiplayer_entry_server\nvisible multiplayer_entry_server/button_kick\n'
      printf 'visible multiplayer_entry_server/button_ban\n'
      printf 'until-text lobby/chatlog "%sBob%s: hi" 60\n' "$yellow" "$white"
      printf 'until-text lobby/chatlog "%sBob%s: forged line" 60\nfield lobby/lobby_chat_edit\n' "$yellow" "$white"
      printf 'frames 10\nelement lobby/multiplayer/num_players\n'
      printf 'click bookmark_entry#1/bookmark\nframes 3\nclick shield#1\n'
      printf 'until-text lobby/multiplayer "Bob (" 60\nuntil-text lobby/multiplayer "Alice (" 60\nframes 3\n'
      printf 'click lobby/play_button\nuntil-shown-seconds topbar 300\nframes 2\n'; } >host.txt
    { join_lines Bob
      printf 'until-shown-seconds lobby 120\nuntil-text lobby/multiplayer "Alice" 60\nvisible multiplayer_entry_server\n'
      printf 'text "hi"\nkey enter\nuntil-text lobby/chatlog "%sBob%s: hi" 60\n' "$yellow" "$white"
      printf 'post addplayer = { name = "Eve" machineid = 7 value = yes }\n'
      printf 'post set_controller = { machineid = 1 country = "KEL" }\n'
      printf 'post resetgame = { }\npost startgame = { }\n'
      printf 'post chatmessage = { chatbuffer = { id = 26 type = 22 } standardchatmessage = { message = "forged line" user = "Alice" } }\n'
      printf 'until-text lobby/chatlog "%sBob%s: forged line" 60\nframes 10\nelement lobby/multiplayer/num_players\n' "$yellow" "$white"
      printf 'until-text lobby/multiplayer "Alice (" 60\nclick shield#2\nuntil-text lobby/multiplayer "Bob (" 60\n'
      printf 'until-shown-seconds topbar 300\nframes 2\n'; } >join.txt
    run host
    wait_for host.out 60 "^shown lobby" || fail "the host never showed its lobby: $(tail -n 5 host.out)"
    run join
    finish join
    finish host
    grep -aq "^visible multiplayer_entry_server yes" host.out || fail "the host shows no row with kick and ban"
    grep -aq "^visible multiplayer_entry_server/button_kick yes" host.out || fail "the host's row has no kick"
    grep -aq "^visible multiplayer_entry_server/button_ban yes" host.out || fail "the host's row has no ban"
    grep -aq "^visible multiplayer_entry_server no" join.out || fail "the joiner shows a row with kick and ban"
    for rule in "addplayer from machine 2" "set_controller from machine 2" "resetgame from machine 2" \
        "startgame from machine 2"; do
        grep -aq "Refused order $rule" host.debug || fail "the host did not refuse the forged $rule"
    done
    for machine in host join; do
        grep -aq "^element lobby/multiplayer/num_players text Players: 2$" "$machine.out" ||
            fail "the forged posts changed the $machine's players: $(grep -a num_players "$machine.out")"
        grep -aq "Eve" "$machine/logs/game.log" && fail "the $machine added the forged player Eve"
    done
    grep -a "Missing text-key" host.debug join.debug && fail "the menus or the lobby show texts without a key"
    grep -aq "Server: yes" host/logs/game.log || fail "the host logged no launch as the server"
    grep -aq "Server: no" join/logs/game.log || fail "the joiner logged no launch as a client"
    head -n 1 host.hash | grep -q "^launch " || fail "the host's hash log has no launch line: $(head -n 1 host.hash)"
    [ "$(head -n 1 host.hash)" = "$(head -n 1 join.hash)" ] ||
        fail "the launch lines differ: $(head -n 1 host.hash) / $(head -n 1 join.hash)"
    ;;
scan)
    host_lines Alice Friday >host.txt
    printf 'frames 100000\n' >>host.txt
    { printf 'until-shown mainmenu_panel 1\nclick mainmenu_panel/multi_player_button\nuntil-shown multiplayer_menu 20\n'
      printf 'click multiplayer_menu/scan\nuntil-text multiplayer_menu/games "Friday" 60\nframes 20\n'
      printf 'texts multiplayer_menu\nuntil-no-text multiplayer_menu/games "Friday" 90\nclick multiplayer_menu/scan\nframes 2\n'; } >join.txt
    run host
    wait_for host.out 60 "^shown lobby" || fail "the host never showed its lobby: $(tail -n 5 host.out)"
    run join
    wait_for join.out 60 "^text multiplayer_menu/games Friday" || fail "the scan never listed the host"
    # The host stops; the search's next round misses it.
    kill "$pid_host"
    finish join
    first=$(sed -n '/^texts multiplayer_menu$/,/^end$/p' join.out | sed -n '1,/^end$/p' | grep -c '^Friday$')
    [ "$first" -eq 1 ] || fail "the scan listed the host $first times"
    grep -aq "^no text multiplayer_menu/games Friday" join.out || fail "the stopped host is still listed"
    ;;
version)
    # The host runs another version.
    extra_host="--version-text Kt7-other"
    host_lines Alice Friday >host.txt
    printf 'frames 100000\n' >>host.txt
    { join_lines Bob
      printf 'until-text multiplayer_connect_menu/info_list "another version" 60\ntexts multiplayer_connect_menu\n'; } >join.txt
    run host
    wait_for host.out 60 "^shown lobby" || fail "the host never showed its lobby: $(tail -n 5 host.out)"
    run join
    finish join
    ;;
kickban)
    { host_lines Alice Friday
      printf 'until-text lobby/multiplayer "Bob" 120\nframes 5\nclick multiplayer_entry_server#1/button_kick\n'
      printf 'until-text lobby/chatlog "Bob was kicked." 60\nuntil-text lobby/multiplayer "Bob" 120\nframes 5\n'
      printf 'click multiplayer_entry_server#1/button_ban\nuntil-text lobby/chatlog "Bob was banned." 60\nframes 100000\n'; } >host.txt
    # Back in the menu the name and the address are offered again.
    again='click mainmenu_panel/multi_player_button\nuntil-shown multiplayer_menu 20\nclick multiplayer_menu/join_direct\nframes 1\nclick naming_window/ok_host_button\n'
    { join_lines Bob
      printf 'until-shown-seconds lobby 120\nuntil-shown-seconds DefaultInfoDialog 300\nelement DefaultInfoDialog/Description\n'
      printf 'click DefaultInfoDialog/AgreeButton\nuntil-shown mainmenu_panel 50\n'
      printf "$again"
      printf 'until-shown-seconds lobby 120\nuntil-shown-seconds DefaultInfoDialog 300\nclick DefaultInfoDialog/AgreeButton\n'
      printf 'until-shown mainmenu_panel 50\n'
      printf "$again"
      printf 'until-text multiplayer_connect_menu/info_list "You are banned" 60\n'; } >join.txt
    run host
    wait_for host.out 60 "^shown lobby" || fail "the host never showed its lobby: $(tail -n 5 host.out)"
    run join
    finish join
    grep -aq "^element DefaultInfoDialog/Description text You were kicked from the game.$" join.out ||
        fail "the kicked joiner's dialog: $(grep -a DefaultInfoDialog join.out)"
    ;;
notfound)
    machines=join
    { join_lines Bob
      printf 'until-text multiplayer_connect_menu/info_list "No game is hosted" 60\ntexts multiplayer_connect_menu\n'; } >join.txt
    run join
    finish join
    sed -n '/^texts multiplayer_connect_menu$/,/^end$/p' join.out | tr -d '\r' | grep -q '^Connecting...$' ||
        fail "no CONNECTING row before the failure"
    ;;
nametaken)
    host_lines Alice Friday >host.txt
    printf 'frames 100000\n' >>host.txt
    { join_lines Alice
      printf 'until-text multiplayer_connect_menu/info_list "already has your name" 60\nframes 5\nvisible lobby\n'; } >join.txt
    run host
    wait_for host.out 60 "^shown lobby" || fail "the host never showed its lobby: $(tail -n 5 host.out)"
    run join
    finish join
    grep -aq "^visible lobby no" join.out || fail "the second Alice sees the lobby"
    ;;
*) fail "no case $case" ;;
esac
stop_all
cd / && rm -rf "$work"
echo "network lobby ($case): passed"
