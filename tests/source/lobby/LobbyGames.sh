#!/bin/sh
# Lobby games end to end: kt7metaserver on 127.0.0.1 (its free port, a
# throw-away SQLite file, users pilot, smith and rook) and kt7game machines
# on SDL's offscreen driver, each in its own copy of the tiny world, all on
# one session port (PORT; PORT + 1 and PORT + 2 stay the in-game lobby's and
# the transfers'), each playing its own script through the menus. CASE:
# - play: A (pilot) and B (smith) log in and B's line reaches A. A announces
#   "pilot's Game" with the password "pw" and hosts it in the set-up lobby;
#   B's refresh lists it, its info box shows pilot and the date, B types
#   "pw" and joins: both lobbies list both. C (rook) types "px", connects
#   and is kicked by the host's check within 10 s. A and B pick countries;
#   A's play (the server held meanwhile) posts "launch" and no game command;
#   the server's "gamelaunched" launches both (Server: yes and no, the
#   in-game screens). The store holds the game as "RUNNING_LOBBY" with two
#   members. Both quit and are logged out. Then msload: pilot's result for
#   that game (smith won) finishes it and leaves the ladder alone; pilot
#   and smith play a ladder game (announce, join, launch with a save,
#   result): one finished each, smith won, pilot lost, the calculator.
# - back: A hosts, B joins; A's back removes the game (the server lists
#   none) and shows the lobby screen again; B is told the host was lost,
#   leaves the game on the server, and its back shows the lobby screen,
#   whose refresh lists nothing.
# usage: LobbyGames.sh KT7GAME KT7METASERVER MSLOAD WORLDGEN DATA WORK PORT CASE
set -u
kt7game=$1 metaserver=$2 msload=$3 worldgen=$4 data=$5 work=$6 port=$7 case=$8
script_name="lobby games ($case)"
. "$(dirname "$0")/../frontend/WindowedMachines.sh"

lay_out_tiny_world
# One start builds the map's caches, which the data checksum (the version a
# lobby client shows the server) counts.
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$kt7game" --world world --frames 1 >warm.out 2>&1 ||
    fail "the world's first start failed: $(tail -n 5 warm.out)"
rm -rf world/logs world/kt7game.lock world/settings.txt*
for machine in a b c; do
    cp -r world "$machine" || fail "cannot copy the world"
    printf 'serveradress="127.0.0.1"\r\n' >"$machine/settings.txt"
done
rm -rf world
here=$(pwd -P)

# The server: the sample's channel, this build's version block, the game
# whose store keeps lobby games and their members.
"$kt7game" --world a --print-version >version.txt 2>&1 || fail "no version block: $(cat version.txt)"
{
    cat <<'SETTINGS'
name = "Lobby games"
address = "127.0.0.1"
game = "marlowick"
port = 0
max_clients = 16
password_ops = 1
password_memory_kib = 8
channellist = {
	channel = { name = "GENERAL" type = 1 }
}
SETTINGS
    sed -n '/^version={/,/^}/p' version.txt
} >ms.txt
grep -q "^version={" ms.txt || fail "no version block in: $(cat version.txt)"
"$metaserver" --settings ms.txt --db sqlite:ms.db --init-db >/dev/null || fail "cannot make the store"
for user in pilot smith rook; do
    echo "${user}pw" | "$metaserver" --settings ms.txt --db sqlite:ms.db --add-user "$user" >/dev/null ||
        fail "no user $user"
done
mkdir ms
"$metaserver" --settings ms.txt --db sqlite:ms.db --log-dir ms >ms.out 2>&1 &
pid_ms=$!
pids="$pids $pid_ms"
wait_for ms.out 20 " on port [0-9]" || fail "the server never said its port: $(cat ms.out)"
ms_port=$(sed -n 's/.* on port \([0-9]*\).*/\1/p' ms.out | head -n 1)
log=ms/metaserver.log
for machine in a b c; do eval "extra_$machine=\"--meta-port $ms_port\""; done

# sql STATEMENT: the store's answer, a row a line.
sql() {
    sqlite3 -cmd ".timeout 5000" ms.db "$1" | tr -d '\r'
}
# held PID: the process is stopped (its state T).
held() {
    tries=100
    while [ "$tries" -gt 0 ]; do
        [ "$(ps -o stat= -p "$1" | cut -c1)" = T ] && return 0
        sleep 0.05
        tries=$((tries - 1))
    done
    return 1
}
now() {
    date +%s.%N
}

# From the main menu to the lobby screen, logged in as USER.
login_lines() {
    printf 'until-shown mainmenu_panel 1\nclick mainmenu_panel/multi_player_button\nuntil-shown multiplayer_menu 20\n'
    printf 'click multiplayer_menu/metaserver\nuntil-shown MetaserverLoginWindow 10\n'
    printf 'text "%s"\nkey Tab\nframes 1\ntext "%spw"\nclick MetaserverLoginWindow/LoginButton\n' "$1" "$1"
    printf 'until-text ChannelListActionWindow/ChannelUserListing %s 60\n' "$1"
}
# A's game announced with the password "pw", up to its set-up lobby.
announce_lines() {
    printf 'click MetaseverMainWindow/CreateGame\nuntil-shown CreateMetaGameWindow 20\n'
    printf 'field CreateMetaGameWindow/HostEditBox\nclick CreateMetaGameWindow/UsePasswordCheckBox\n'
    printf 'key Tab\nframes 1\ntext "pw"\nframes 1\nfield CreateMetaGameWindow/HostPassEditBox\n'
    printf 'click CreateMetaGameWindow/StartGameButton\nuntil-text lobby/multiplayer pilot 60\n'
}
# The game list's refresh until pilot's game shows, its row chosen, the
# join with the password typed in the prompt, up to the set-up lobby.
join_lines() {
    printf 'click GameListActionWindow/RefreshButton\n'
    printf 'until-text GameListActionWindow/ChannelListing "pilot'"'"'s Game" 30\n'
    printf 'frames 3\nclick-row GameListActionWindow/ChannelListing "pilot'"'"'s Game"\n'
    printf 'until-text GamesInfowindow/GameInfoBox pilot 20\nelement GamesInfowindow/GameInfoBox\n'
    printf 'click GameListActionWindow/JoinButton\nuntil-shown JoinGamePassword 20\n'
    printf 'text "%s"\nframes 1\nfield JoinGamePassword/HostEditBox\nclick JoinGamePassword/JoinGameButton\n' "$1"
    printf 'until-text lobby/multiplayer pilot 60\n'
}

case $case in
play)
    { login_lines pilot
      printf 'until-text MetaserverChatWindow/MetaChat "hello from smith" 60\n'
      announce_lines
      printf 'until-text lobby/multiplayer smith 120\nuntil-text lobby/multiplayer rook 120\n'
      printf 'frames 500\ntexts lobby/multiplayer\n'
      printf 'click bookmark_entry#1/bookmark\nframes 3\nclick shield#1\n'
      printf 'until-text lobby/multiplayer "smith (" 60\nuntil-text lobby/multiplayer "pilot (" 60\nframes 3\n'
      printf 'commands\nuntil-file %s/hold 60\nclick lobby/play_button\nframes 30\ncommands\nscreen\n' "$here"
      printf 'until-file %s/release 60\nuntil-shown topbar 30000\nframes 2\nscreen\nuntil-file %s/checked 120\n' \
          "$here" "$here"; } >a.txt
    { login_lines smith
      printf 'until-text ChannelListActionWindow/ChannelUserListing pilot 60\n'
      printf 'text "hello from smith"\nkey Enter\nuntil-text MetaserverChatWindow/MetaChat "hello from smith" 20\n'
      printf 'until-file %s/announced 120\n' "$here"
      join_lines pw
      printf 'until-text lobby/multiplayer pilot 60\nuntil-text lobby/multiplayer smith 60\n'
      printf 'until-text lobby/multiplayer "pilot (" 120\nclick shield#2\nuntil-text lobby/multiplayer "smith (" 60\n'
      printf 'until-file %s/release 300\nuntil-shown topbar 30000\nframes 2\nscreen\nuntil-file %s/checked 120\n' \
          "$here" "$here"; } >b.txt
    { login_lines rook
      join_lines px
      printf 'until-text DefaultInfoDialog/Description "You were kicked from the game." 150\n'
      printf 'element DefaultInfoDialog/Description\n'; } >c.txt
    run a
    run b
    wait_for a.out 120 "^text lobby/multiplayer pilot" || fail "A never hosted: $(tail -n 5 a.out)"
    : >announced
    wait_for a.out 120 "^text lobby/multiplayer smith" || fail "B never came into A's lobby: $(tail -n 5 b.out)"
    wait_for b.out 60 "^text lobby/multiplayer smith" || fail "B's lobby never listed both: $(tail -n 5 b.out)"
    run c
    wait_for c.out 120 "^text lobby/multiplayer pilot" || fail "C never came into A's lobby: $(tail -n 5 c.out)"
    joined=$(now)
    wait_for c.out 180 "^text DefaultInfoDialog/Description" || fail "C was never kicked: $(tail -n 5 c.out)"
    kicked=$(now)
    finish c
    wait_for a.out 400 "^commands" || fail "A never came to play: $(tail -n 5 a.out)"
    # The server is held while A plays: what play posts before the server
    # answers is all it posts.
    kill -STOP "$pid_ms"
    held "$pid_ms" || fail "the server was not held"
    : >hold
    wait_for a.out 120 "^screen " || { kill -CONT "$pid_ms"; fail "A never played: $(tail -n 5 a.out)"; }
    released=$(now)
    kill -CONT "$pid_ms"
    : >release
    wait_for a.out 300 "^screen ingame" || fail "A never launched: $(tail -n 5 a.out)"
    wait_for b.out 300 "^screen ingame" || fail "B never launched: $(tail -n 5 b.out)"
    launched=$(now)
    # The store while both play: the running lobby game and its two members
    # (the creator's logout makes it a running game again).
    game=$(sql "SELECT id FROM created_marlowick_games WHERE creator = 'pilot' AND name = 'pilot''s Game';")
    [ -n "$game" ] || fail "the store holds no game of pilot: $(sql 'SELECT * FROM created_marlowick_games;')"
    [ "$(sql "SELECT status FROM created_marlowick_games WHERE id = $game;")" = RUNNING_LOBBY ] ||
        fail "the game's row: $(sql "SELECT * FROM created_marlowick_games WHERE id = $game;")"
    members=$(sql "SELECT username FROM users, users_in_marlowickgames WHERE users.id = users_in_marlowickgames.\"user\"
        AND game = $game ORDER BY username;" | tr '\n' ' ')
    [ "$members" = "pilot smith " ] || fail "the game's members: $members"
    : >checked
    finish a
    finish b

    # B's line on A; pilot's game offered under its name and date.
    grep -aq "^text MetaserverChatWindow/MetaChat hello from smith" a.out || fail "B's line never reached A"
    grep -aq "^field CreateMetaGameWindow/HostEditBox pilot's Game$" a.out ||
        fail "the proposed name: $(grep -a "^field" a.out)"
    info=$(grep -a -A1 "^element GamesInfowindow/GameInfoBox text" b.out)
    echo "$info" | grep -q "pilot" || fail "B's info box: $info"
    echo "$info" | grep -q "[0-9]\{4\}-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]" || fail "B's info box: $info"
    grep -aq "^field CreateMetaGameWindow/HostPassEditBox pw$" a.out || fail "A's password: $(grep -a "^field" a.out)"
    grep -aq "^field JoinGamePassword/HostEditBox pw$" b.out || fail "B's password: $(grep -a "^field" b.out)"
    # C was kicked by the host's check, and is no member.
    grep -aq "^element DefaultInfoDialog/Description text You were kicked from the game.$" c.out ||
        fail "C's dialog: $(grep -a DefaultInfoDialog c.out)"
    grep -aq "User rook gave a wrong password for the game of pilot" "$log" || fail "the server took rook's password"
    # Within 10 s of the host's clock (500 frames) rook's row is gone.
    rows=$(sed -n '/^texts lobby\/multiplayer$/,/^end$/p' a.out)
    echo "$rows" | grep -q smith || fail "A's rows: $rows"
    echo "$rows" | grep -q rook && fail "rook was not kicked within 10 s of the host's clock: $rows"
    echo "lobby games: rook's kick shown on C $(awk "BEGIN { printf \"%.2f\", $kicked - $joined }") s after its lobby"
    # Play posted no game command until the server answered; then both
    # launched.
    played=$(sed -n '/^click lobby\/play_button/,$p' a.out | sed -n '/^commands$/,/^end$/p')
    [ "$played" = "$(printf 'commands\nend')" ] || fail "play posted game commands before the answer: $played"
    grep -aq "^screen frontend" a.out || fail "A left the set-up screen before the answer"
    grep -aq "Server: yes" a/logs/game.log || fail "A logged no launch as the server"
    grep -aq "Server: no" b/logs/game.log || fail "B logged no launch as a client"
    head -n 1 a.hash | grep -q "^launch " || fail "A's hash log has no launch line: $(head -n 1 a.hash)"
    head -n 1 b.hash | grep -q "^launch " || fail "B's hash log has no launch line: $(head -n 1 b.hash)"
    [ "$(head -n 1 a.hash)" = "$(head -n 1 b.hash)" ] ||
        fail "the launch lines differ: $(head -n 1 a.hash) / $(head -n 1 b.hash)"
    for user in pilot smith; do
        wait_for ms.out 90 "User $user logged out." || fail "the server never logged $user out"
    done
    echo "lobby games: from the server's answer to play to both in-game screens:" \
        "$(awk "BEGIN { printf \"%.2f\", $launched - $released }") s"

    # pilot's result for the lobby game: finished, no ladder rows.
    printf 'login pilot pilotpw\nupdategamestatus={ status=2 identity=%s winner="smith" userslist={ } }\nwait 0.5\n' \
        "$game" >result.txt
    "$msload" --settings ms.txt --port "$ms_port" --script result.txt --timeout 20 >result.out 2>&1 ||
        fail "msload's result failed: $(cat result.out)"
    [ "$(sql "SELECT status FROM created_marlowick_games WHERE id = $game;")" = FINNISHED ] ||
        fail "the lobby game's row: $(sql "SELECT * FROM created_marlowick_games WHERE id = $game;")"
    [ "$(sql 'SELECT COUNT(*) FROM marlowick_ladder;')" = 0 ] || fail "the lobby game touched the ladder"
    grep -aq "Calculator:" "$log" && fail "the lobby game made a ladder calculator"

    # A ladder game between pilot and smith on the same server.
    printf 'saved ladder game' >ladder.bin
    cat >ladder.txt <<LADDER
login pilot pilotpw
announce={ game={ name="Ladder" creator="pilot" ladder=yes type=3 } type=yes }
expect announcedone 20
login smith smithpw
joingame={ game="pilot" password="" type=yes }
wait 1
as pilot
launch-save $here/ladder.bin
expect gamelaunched 20
updategamestatus={ status=2 identity=\$GAME winner="smith" userslist={ } }
wait 0.5
LADDER
    "$msload" --settings ms.txt --port "$ms_port" --script ladder.txt --timeout 20 >ladder.out 2>&1 ||
        fail "msload's ladder game failed: $(cat ladder.out)"
    ladder_row() {
        sql "SELECT started, finnished, won, lost, draw FROM marlowick_ladder, users WHERE \"user\" = users.id AND
            username = '$1';" | tr '|' '/'
    }
    [ "$(ladder_row pilot)" = 1/1/0/1/0 ] || fail "pilot's ladder row: $(ladder_row pilot)"
    [ "$(ladder_row smith)" = 1/1/1/0/0 ] || fail "smith's ladder row: $(ladder_row smith)"
    smith=$(sql "SELECT id FROM users WHERE username = 'smith';")
    wait_for "$log" 10 "Calculator: Creating calculator. Winner is $smith" ||
        fail "no calculator for smith: $(grep -a Calculator "$log")"
    ;;
back)
    { login_lines pilot
      announce_lines
      printf 'until-text lobby/multiplayer smith 120\nframes 5\nclick lobby/back_button\n'
      printf 'until-shown MetaseverMainWindow 30000\nuntil-file %s/listed 120\n' "$here"; } >a.txt
    { login_lines smith
      printf 'until-file %s/announced 120\n' "$here"
      join_lines pw
      printf 'until-text lobby/multiplayer pilot 60\n'
      printf 'until-text lobby/chatlog "The connection to the host was lost." 120\nframes 5\n'
      printf 'click lobby/back_button\nuntil-shown MetaseverMainWindow 30000\n'
      printf 'click GameListActionWindow/RefreshButton\nuntil-file %s/listed 120\nframes 10\n' "$here"
      printf 'texts GameListActionWindow\n'; } >b.txt
    run a
    run b
    wait_for a.out 120 "^text lobby/multiplayer pilot" || fail "A never hosted: $(tail -n 5 a.out)"
    : >announced
    wait_for a.out 120 "^shown MetaseverMainWindow" || fail "A's back never came to the lobby screen: $(tail -n 5 a.out)"
    wait_for "$log" 30 "Warning: Atempt to join non-existant game pilot" ||
        fail "B never left the removed game: $(tail -n 5 b.out)"
    wait_for b.out 120 "^shown MetaseverMainWindow" || fail "B's back never came to the lobby screen: $(tail -n 5 b.out)"
    # The server's list of open games, asked after B's refresh went out.
    printf 'login rook rookpw\nrequest={ type=2 }\nexpect gamelist 20\n' >list.txt
    "$msload" --settings ms.txt --port "$ms_port" --script list.txt --timeout 20 >list.out 2>&1 ||
        fail "msload's list failed: $(cat list.out)"
    : >listed
    finish a
    finish b
    grep -q "gamelist={" list.out || fail "no game list: $(cat list.out)"
    grep -q "pilot" list.out && fail "the server still lists pilot's game: $(cat list.out)"
    listed=$(sed -n '/^texts GameListActionWindow$/,/^end$/p' b.out | tr -d '\r')
    echo "$listed" | grep -q "pilot's Game" && fail "B's refresh listed the removed game: $listed"
    ;;
*) fail "no case $case" ;;
esac
stop_all
cd / && rm -rf "$work"
echo "lobby games ($case): passed"
