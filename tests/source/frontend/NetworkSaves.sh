#!/bin/sh
# A saved game sent from the host to a joining machine on the set-up screen:
# two kt7game processes on SDL's offscreen driver, each in its own copy of
# DATA with worldgen's tiny world (seed 1) written over it, on the loopback
# at ports of their own (PORT: the set-up session; PORT + 2 the transfer's),
# each driven by its own script through the menus. kt7sim plays Kellunmark
# 40 days and saves it into the host's save folder. Alice hosts, Bob joins;
# Alice checks the save; once both show the save loaded each picks a country
# and Alice's play launches both with equal launch lines in their hash logs.
# CASE:
# - transfer: Bob has no such file: the host sends it (TRANSERING_SAVE on
#   both), its row turns green, SAVE_TRANSFER_DONE and SAVE_LOADED on both,
#   and Bob's stored file is the host's byte for byte.
# - local: Bob holds the same file: LOADING_LOCAL_SAVE, and the host sends
#   no bytes (its log has no data size sent).
# - samesum: Bob holds another file of the name and the same byte sum (the
#   save's month and day swapped): the transfer runs and replaces it.
# usage: NetworkSaves.sh KT7GAME KT7SIM WORLDGEN DATA WORK PORT CASE
set -u
kt7game=$1 kt7sim=$2 worldgen=$3 data=$4 work=$5 port=$6 case=$7
script_name="network saves ($case)"
. "$(dirname "$0")/WindowedMachines.sh"
byte_sum() {
    od -An -v -tu1 "$1" | awk '{ for (i = 1; i <= NF; i++) s += $i } END { print s }'
}

lay_out_tiny_world
for machine in host join; do
    cp -r world "$machine" || fail "cannot copy the world"
    mkdir -p "$machine/save games"
done
"$kt7sim" --world world --seed 3 --plain --play KEL --days 40 --save "$work/kellun.kt7" >/dev/null 2>sim.err ||
    fail "kt7sim made no save: $(tail -n 3 sim.err)"
rm -rf world
cp kellun.kt7 "host/save games/kellun.kt7"
case $case in
transfer) ;;
local) cp kellun.kt7 "join/save games/kellun.kt7" ;;
samesum)
    sed -E '1s/^date="([0-9]+)\.([0-9]+)\.([0-9]+)"/date="\1.\3.\2"/' kellun.kt7 >"join/save games/kellun.kt7"
    cmp -s kellun.kt7 "join/save games/kellun.kt7" && fail "the swapped copy equals the save"
    [ "$(byte_sum kellun.kt7)" = "$(byte_sum "join/save games/kellun.kt7")" ] || fail "the swapped copy's byte sum differs"
    ;;
*) fail "no case $case" ;;
esac

green=$(printf '\247G')
{ printf 'until-shown mainmenu_panel 1\nclick mainmenu_panel/multi_player_button\nuntil-shown multiplayer_menu 20\n'
  printf 'text "Alice"\nframes 1\nclick multiplayer_menu/host\nframes 1\ntext "Friday"\nframes 1\n'
  printf 'click naming_window/ok_host_button\nuntil-shown lobby 50\n'
  printf 'until-text lobby/multiplayer "Bob" 120\nclick lobby/savedgame_tab\nframes 2\nclick savegameentry#1/save_game\n'
  printf 'until-text lobby/chatlog "The saved game is loaded." 120\n'
  printf 'until-text lobby/multiplayer "%s100 %%" 120\ntexts lobby\n' "$green"
  printf 'click savegameentry#1/shield\nuntil-text lobby/multiplayer "Alice (" 60\n'
  printf 'until-text lobby/multiplayer "Bob (" 60\nframes 3\n'
  printf 'click lobby/play_button\nuntil-shown-seconds topbar 300\nframes 2\n'; } >host.txt
{ printf 'until-shown mainmenu_panel 1\nclick mainmenu_panel/multi_player_button\nuntil-shown multiplayer_menu 20\n'
  printf 'text "Bob"\nframes 1\n'
  printf 'click multiplayer_menu/join_direct\nframes 1\ntext "127.0.0.1"\nframes 1\nclick naming_window/ok_host_button\n'
  printf 'until-shown-seconds lobby 120\nuntil-text lobby/multiplayer "Alice" 60\n'
  printf 'until-text lobby/chatlog "The saved game is loaded." 120\ntexts lobby\n'
  printf 'until-text lobby/multiplayer "Alice (" 60\n'
  printf 'centre MIR\nframes 2\nmove 512 384\nframes 1\ndown left\nup left\n'
  printf 'until-text lobby/multiplayer "Bob (" 60\nuntil-shown-seconds topbar 300\nframes 2\n'; } >join.txt
run host
wait_for host.out 120 "^shown lobby" || fail "the host never showed its lobby: $(tail -n 5 host.out)"
run join
finish join
finish host

for machine in host join; do
    grep -aq "^The saved game is loaded\.$" "$machine.out" || fail "the $machine shows no SAVE_LOADED"
done
if [ "$case" = local ]; then
    grep -aq "^Loading the saved game found here\.$" join.out || fail "the joiner shows no LOADING_LOCAL_SAVE"
    grep -aq "TCP: Sending datasize" host.debug && fail "the host sent bytes to a joiner that held the save"
    grep -aq "^Every player holds the save\.$" join.out && fail "the joiner's own copy showed SAVE_TRANSFER_DONE"
else
    grep -aq "^Sending the saved game\.\.\.$" join.out || fail "the joiner shows no TRANSERING_SAVE"
    grep -aq "Loading the saved game found here" join.out && fail "the joiner took its other file for the save"
    grep -aq "TCP: Sending datasize" host.debug || fail "the host sent no bytes"
    for machine in host join; do
        grep -aq "^Every player holds the save\.$" "$machine.out" || fail "the $machine shows no SAVE_TRANSFER_DONE"
    done
fi
grep -aq "^Sending the saved game\.\.\.$" host.out || fail "the host shows no TRANSERING_SAVE"
cmp -s kellun.kt7 "join/save games/kellun.kt7" || fail "the joiner's stored save differs from the host's"
grep -aq "Server: yes" host/logs/game.log || fail "the host logged no launch as the server"
grep -aq "Server: no" join/logs/game.log || fail "the joiner logged no launch as a client"
head -n 1 host.hash | grep -q "^launch " || fail "the host's hash log has no launch line: $(head -n 1 host.hash)"
[ "$(head -n 1 host.hash)" = "$(head -n 1 join.hash)" ] ||
    fail "the launch lines differ: $(head -n 1 host.hash) / $(head -n 1 join.hash)"
stop_all
cd / && rm -rf "$work"
echo "network saves ($case): passed"
