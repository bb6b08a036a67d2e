# The set-up screen played on SDL's offscreen driver over the tiny world
# (a copy of DATA in WORK): single player shows the no-country notice and
# hides the chat log and adds MrHuman; a click on Kellun's capital picks it
# (game.log: MrHuman its primary local) and fills the panel; the first
# bookmark moves the date and lays out its three shields; a shield picks
# its country without a sound; the options stepped and cancelled, stepped
# and closed post one setgameplayoptions of fourteen values; play posts the
# seed and the start, and the in-game screen follows within three frames.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/../main/TinyWorldCopy.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../main/BlockMeans.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/SinglePlayerClicks.cmake)
file(WRITE ${WORK}/script.txt
"until-shown mainmenu_panel 1
click mainmenu_panel/single_player_button
until-shown lobby 50
visible no_player
visible chatlog
commands
centre KEL
frames 2
move 512 384
frames 1
down left
up left
frames 3
commands
visible singleplayer
element lobby/singleplayer/selected_nation_label
shot ${WORK}/panel.tga
click bookmark_entry#1/bookmark
frames 3
commands
element lobby/datewidget/year
element lobby/datewidget/daymonth
hover shield#1
hover shield#2
hover shield#3
click shield#2
frames 3
commands
click lobby/option_button
frames 1
click option_window/difficulty_next
click option_window/inflation_prev
click option_window/cancel_button
frames 1
click lobby/option_button
frames 1
click option_window/difficulty_next
click option_window/close_button
frames 2
commands
click lobby/play_button
frames 1
commands
until-shown topbar 3
")
execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
                        ${KT7GAME} --world ${WORK}/world --fixed-clock 0.02 --ui-script ${WORK}/script.txt
                RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "kt7game exited with ${code}\n${output}\n${errors}")
endif()
# The lines that matter, the commands' stamps left out.
string(REGEX REPLACE "\n *(tickstamp|istargetasynchronous|identity)=[^\n]*" "" lines "${output}")
string(REGEX REPLACE "\n+ *\n" "\n" lines "${lines}")
function(expect pattern what)
  if(NOT lines MATCHES "${pattern}")
    message(FATAL_ERROR "${what}\n${lines}")
  endif()
endfunction()
expect("visible no_player yes\nvisible chatlog no\ncommands\naddplayer={\n *name=\"MrHuman\"\n *machineid=1\n *value=yes\n}\nend"
       "single player: the notice, no chat log, addplayer MrHuman")
expect("commands\nset_controller={\n *machineid=1\n *country=\"KEL\"\n}\nend\nvisible singleplayer yes\nelement lobby/singleplayer/selected_nation_label text [^\n]+"
       "the capital's click picks KEL and fills the panel")
expect("selectbookmark={\n *bookmark={\n *name=\"BM_THREE_CROWNS\"[^}]*}\n}\nsethistoricaldate={"
       "the bookmark's row posts selectbookmark and sethistoricaldate")
expect("element lobby/datewidget/year text 1411\nelement lobby/datewidget/daymonth text 1 April\nhover shield#1 at 466 622\nhover shield#2 at 506 622\nhover shield#3 at 546 622"
       "the date labels and the three shields at their places")
expect("click shield#2 at 506 622\ncommands\nset_controller={\n *machineid=1\n *country=\"MIR\"\n *other=\"KEL\"\n}\nend"
       "a shield picks its country")
expect("click option_window/close_button at [0-9]+ [0-9]+\ncommands\nsetgameplayoptions={\n *setgameplayoptions={\n *0 0 0 0 0 0 0 0 [0-9] 0 [0-9] 0 0 [0-9] *}\n}\nend"
       "one setgameplayoptions of fourteen values after cancel and close")
expect("click lobby/play_button at [0-9]+ [0-9]+\ncommands\nsetrandom={\n *seed=-?[0-9]+\n *count=0\n}\nstartgame={\n}\nend\nshown topbar"
       "play posts setrandom and startgame and the in-game screen follows")
file(READ ${WORK}/world/logs/game.log game_log)
string(REPLACE "\r" "" game_log "${game_log}")
if(NOT game_log MATCHES "Human MrHuman set as primary local")
  message(FATAL_ERROR "game.log does not name MrHuman the primary local\n${game_log}")
endif()
if(NOT game_log MATCHES "\t\t\\[\\[ Launching SINGLEPLAYER-game \\]\\]\n\tStart-date: 1411\\.4\\.1\n\tCountry: [^\n]+\n")
  message(FATAL_ERROR "game.log holds no launch block\n${game_log}")
endif()
# The filled panel's corner (Kellunmark's shield, name, government, ruler,
# status and ratings) against its golden (BLESS=1 writes it afresh).
block_means(${WORK}/panel.tga 760 48 16 16 panel_means)
expect_block_means("${panel_means}" ${CMAKE_CURRENT_LIST_DIR}/golden/panel_corner.txt "the selected country's panel")

# Back from the set-up screen and single player again: the game played from
# there a month on is the one a fresh process plays from the same choices.
set(pick_and_play "${set_up_play}${play_to_the_end}")
file(WRITE ${WORK}/again.txt
"until-shown mainmenu_panel 1
click mainmenu_panel/single_player_button
until-shown lobby 50
click bookmark_entry#1/bookmark
frames 3
click lobby/back_button
until-shown mainmenu_panel 50
click mainmenu_panel/single_player_button
${pick_and_play}")
file(WRITE ${WORK}/fresh.txt
"until-shown mainmenu_panel 1
click mainmenu_panel/single_player_button
${pick_and_play}")
foreach(run again fresh)
  file(REMOVE_RECURSE ${WORK}/${run})
  file(COPY ${WORK}/world/ DESTINATION ${WORK}/${run})
  file(REMOVE_RECURSE ${WORK}/${run}/logs ${WORK}/${run}/save\ games)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
                          ${KT7GAME} --world ${WORK}/${run} --seed 5 --fixed-clock 0.02 --until 1411.5.1
                          --save ${WORK}/${run}.kt7 --ui-script ${WORK}/${run}.txt
                  RESULT_VARIABLE code OUTPUT_VARIABLE run_output ERROR_VARIABLE run_errors)
  if(NOT code EQUAL 0 OR NOT EXISTS ${WORK}/${run}.kt7)
    message(FATAL_ERROR "kt7game (${run}) exited with ${code} or wrote no save\n${run_output}\n${run_errors}")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/again.kt7 ${WORK}/fresh.kt7 RESULT_VARIABLE differ)
if(differ)
  message(FATAL_ERROR "the game played after going back differs from a fresh process's")
endif()
file(REMOVE_RECURSE ${WORK})
