#!/bin/sh
# The lobby client against a real kt7metaserver on 127.0.0.1 (a free port,
# a throw-away SQLite file, the version block of kt7game --print-version):
# - A (pilot) with a wrong password: "Bad password!"; its keep-alive after
#   10 s of the screen clock brings "notconnected" and the lost connection;
#   the right password logs in.
# - B (smith) logs in; both see both names in GENERAL; A's line reaches B's
#   chat with A's name in yellow (B's chat corner against its golden, 8 x 8
#   block means).
# - "/join TRADE" without its password: the server's refusal on A, A stays
#   in GENERAL; "/join HELP": A joins it (the line and the title), B is told
#   A left; refresh lists the three channels.
# - C logs in as pilot again: "User allready logged in.".
# - B goes back: the server logs smith out. The server stops: A loses it.
# - D against a server of another version block: its refusal and version;
#   E with no server listening: no connection.
# The machines step 0.1 s of clock a frame: the keep-alive's 10 s are 100
# frames of the front end drawn on a software renderer.
# usage: LoginChat.sh KT7GAME KT7METASERVER WORLDGEN DATA WORK CMAKE GOLDEN_SCRIPT
set -u
kt7game=$1 metaserver=$2 worldgen=$3 data=$4 work=$5 cmake=$6 corner=$7
pids=
# Only the shell's own processes not yet waited for: an id waited for may by
# the end name another program (the ids come round on a busy machine).
cleanup() {
    for pid in $pids; do
        [ "$(sed -n 's/^.*) [A-Za-z] \([0-9]*\) .*$/\1/p' "/proc/$pid/stat" 2>/dev/null)" = "$$" ] && kill "$pid" 2>/dev/null
    done
}
trap cleanup EXIT INT TERM
fail() {
    echo "lobby login_chat: $*" >&2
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
rm -rf "$world/logs" "$world/cache" "$world/save games" "$world/kt7game.lock" "$world"/settings.txt*
"$worldgen" --size tiny --seed 1 --out "$world" >/dev/null || fail "worldgen failed"
# One start builds the map's caches, which the data checksum (the version a
# lobby client shows the server) counts.
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$kt7game" --world "$world" --frames 1 >"$work/warm.out" 2>&1 ||
    fail "the world's first start failed: $(tail -n 5 "$work/warm.out")"
rm -rf "$world/logs" "$world/kt7game.lock" "$world"/settings.txt*
for machine in a b c d e; do
    cp -r "$world" "$work/$machine" || fail "cannot copy $world"
    printf 'serveradress="127.0.0.1"\r\n' >"$work/$machine/settings.txt"
done
cd "$work" || fail "cannot enter $work"

# The server's settings: the sample's channels, this build's version block.
"$kt7game" --world a --print-version >version.txt 2>&1 || fail "no version block: $(cat version.txt)"
server_settings() {
    cat <<SETTINGS
name = "Lobby test"
address = "127.0.0.1"
game = "lobbytest"
port = 0
max_clients = 16
motd = "Welcome."
channellist = {
	channel = { name = "GENERAL" type = 1 }
	channel = { name = "TRADE" password = "guild" }
	channel = { name = "HELP" }
}
SETTINGS
    sed -n '/^version={/,/^}/p' version.txt | sed "s/^name=.*/name=\"$1\"/"
}
server_settings "$(sed -n 's/^name="\(.*\)"/\1/p' version.txt)" >ms.txt
server_settings "KT7 other build" >other.txt
grep -q "^version={" ms.txt || fail "no version block in: $(cat version.txt)"
for db in ms other; do
    "$metaserver" --settings "$db.txt" --db "sqlite:$db.db" --init-db >/dev/null || fail "cannot make $db.db"
done
echo pilotpw | "$metaserver" --settings ms.txt --db sqlite:ms.db --add-user pilot >/dev/null || fail "no pilot"
echo smithpw | "$metaserver" --settings ms.txt --db sqlite:ms.db --add-user smith >/dev/null || fail "no smith"

start_server() { # SETTINGS DB OUT: the server in server_pid, its port in port
    "$metaserver" --settings "$1" --db "sqlite:$2" >"$3" 2>&1 &
    server_pid=$!
    pids="$pids $server_pid"
    wait_for "$3" 120 " on port [0-9]" || fail "the server never said its port: $(cat "$3")"
    port=$(sed -n 's/.* on port \([0-9]*\).*/\1/p' "$3" | head -n 1)
}
start_server ms.txt ms.db ms.out
main_server=$server_pid

# The lines that bring a machine from the main menu to the login form, and
# a login there.
to_login="until-shown mainmenu_panel 1
click mainmenu_panel/multi_player_button
until-shown multiplayer_menu 20
click multiplayer_menu/metaserver
until-shown MetaserverLoginWindow 10"
# The form shows with its name box focused, Tab goes on to the password;
# the lobby's chat entry takes the focus when it shows.
login() {
    printf 'text "%s"\nkey Tab\nframes 1\ntext "%s"\nclick MetaserverLoginWindow/LoginButton\n' "$1" "$2"
}
run() { # MACHINE SCRIPT
    SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$kt7game" --world "$1" --fixed-clock 0.1 --meta-port "$port" \
        --ui-script "$2" >"$1.out" 2>&1 &
    pids="$pids $!"
}

{
    echo "$to_login"
    login pilot wrong
    cat <<'SCRIPT'
until-text MetaserverLoginWindow/LoginResultText "Bad password!" 20
until-text MetaserverLoginWindow/LoginResultText "was lost" 40
key Tab
frames 1
key End
key Backspace
key Backspace
key Backspace
key Backspace
key Backspace
text "pilotpw"
click MetaserverLoginWindow/LoginButton
until-text ChannelListActionWindow/ChannelUserListing pilot 20
until-text ChannelListActionWindow/ChannelUserListing smith 240
text "hello from pilot"
key Enter
until-text MetaserverChatWindow/MetaChat "hello from pilot" 20
text "/join TRADE"
key Enter
until-text MetaserverChatWindow/MetaChat "very bad" 20
until-text MetaserverChatWindow/MetaChatWindowTextBox GENERAL 1
text "/join HELP"
key Enter
until-text MetaserverChatWindow/MetaChatWindowTextBox HELP 20
until-text MetaserverChatWindow/MetaChat "You joined the channel HELP." 20
click ChannelListActionWindow/RefreshButton
until-text ChannelListActionWindow/ChannelListing TRADE 20
until-text ChannelListActionWindow/ChannelListing HELP 1
until-text ChannelListActionWindow/ChannelListing GENERAL 1
until-text MetaserverLoginWindow/LoginResultText "was lost" 90
SCRIPT
} >a.txt
{
    echo "$to_login"
    login smith smithpw
    cat <<'SCRIPT'
until-text ChannelListActionWindow/ChannelUserListing pilot 30
until-text ChannelListActionWindow/ChannelUserListing smith 1
until-text MetaserverChatWindow/MetaChat "hello from pilot" 30
frames 3
shot chat.tga
until-text MetaserverChatWindow/MetaChat "pilot left the channel." 30
click MetaseverMainWindow/Backbutton
until-shown multiplayer_menu 20
SCRIPT
} >b.txt
{
    echo "$to_login"
    login pilot pilotpw
    echo 'until-text MetaserverLoginWindow/LoginResultText "This user is already logged in." 30'
} >c.txt

# The shell's waits span a machine's start and its script's own waits (A
# logs in after a refusal and a lost keep-alive; B starts only then): on a
# loaded machine, or under the sanitizers, that is minutes, not one.
run a a.txt
a_pid=$!
wait_for a.out 300 "^text ChannelListActionWindow/ChannelUserListing pilot" ||
    fail "A never logged in: $(tail -n 5 a.out)"
grep -q "^text MetaserverLoginWindow/LoginResultText Bad password!" a.out || fail "A saw no refusal: $(cat a.out)"
grep -q "^text MetaserverLoginWindow/LoginResultText was lost" a.out || fail "A's keep-alive lost nothing"
run b b.txt
b_pid=$!
wait_for a.out 300 "You joined the channel HELP" || fail "A never joined HELP: $(tail -n 5 a.out) / $(tail -n 5 b.out)"
run c c.txt
c_pid=$!
wait "$c_pid" || fail "C failed: $(tail -n 5 c.out)"
wait "$b_pid" || fail "B failed: $(tail -n 5 b.out)"
wait_for ms.out 60 "User smith logged out." || fail "the server never logged smith out: $(cat ms.out)"
kill "$main_server"
wait "$main_server"
wait "$a_pid" || fail "A did not see the server go: $(tail -n 5 a.out)"

# Both lists held both names; the refused join left A in GENERAL; the refresh
# listed the three channels.
for line in "ChannelUserListing smith" "MetaChatWindowTextBox GENERAL" "ChannelListing TRADE" "ChannelListing HELP" \
    "ChannelListing GENERAL"; do
    grep -q "^text [A-Za-z]*/$line" a.out || fail "A never showed $line"
done
grep -q "^text ChannelListActionWindow/ChannelUserListing smith" b.out || fail "B's users lack smith"
# A's name in yellow on B: the chat corner against its golden.
[ -s b/chat.tga ] || fail "B wrote no shot"
"$cmake" -DSHOT=b/chat.tga -DGOLDEN_DIR="$(dirname "$corner")" -DBLESS="${BLESS:-}" -P "$corner" ||
    fail "B's chat corner differs"

# Another version block; then nobody listening.
start_server other.txt other.db other.out
{
    echo "$to_login"
    login pilot pilotpw
    echo 'until-text MetaserverLoginWindow/LoginResultText "KT7 other build" 30'
    echo 'until-text MetaserverLoginWindow/LoginResultText "runs another version" 1'
} >d.txt
run d d.txt
d_pid=$!
wait "$d_pid" || fail "D failed: $(tail -n 5 d.out)"
kill "$server_pid"
wait "$server_pid"
{
    echo "$to_login"
    login pilot pilotpw
    echo 'until-text MetaserverLoginWindow/LoginResultText "Could not connect" 30'
} >e.txt
run e e.txt
e_pid=$!
wait "$e_pid" || fail "E failed: $(tail -n 5 e.out)"
cd / && rm -rf "$work"
echo "lobby login_chat: refusals, keep-alive, channels, chat and the lost server as the player sees them"
