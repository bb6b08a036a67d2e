# The script lines a player takes from the main menu into a game of the
# first bookmark's first country, and on to a game's end: single_player_play
# (single player, then set_up_play), set_up_play (on the set-up screen: the
# first bookmark, its first shield, play, until the in-game screen shows) and
# play_to_the_end (the pause lifted at the fastest speed, until the end-date
# dialog, which --until brings); end_date, a month after the defines' start
# date (DATA's), the --until of such a game.
set(set_up_play
"until-shown lobby 50
click bookmark_entry#1/bookmark
frames 3
click shield#1
frames 3
click lobby/play_button
until-shown topbar 300
")
set(single_player_play "click mainmenu_panel/single_player_button\n${set_up_play}")
set(play_to_the_end
"click topbar/button_pause
text \"++++\"
move 900 700
until-shown endgame_dialog 5000
frames 30
")

file(STRINGS ${DATA}/common/defines.txt start_line REGEX "^[ \t]*start_date[ \t]*=")
string(REGEX MATCH "([0-9]+)\\.([0-9]+)\\.([0-9]+)" start "${start_line}")
math(EXPR end_month "${CMAKE_MATCH_2} + 1")
set(end_date "${CMAKE_MATCH_1}.${end_month}.${CMAKE_MATCH_3}")
