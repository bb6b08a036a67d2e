# The windowed game on SDL's offscreen driver over the tiny world, without a
# country to play: it opens on the front end. A script shows the main menu,
# probes a button, takes a screenshot with F11 (the window's size) and
# presses F11 again 5 frames later (refused: no second picture), then single
# player launches through the set-up screen (the top bar, game.log's
# launch block). The exit button ends the program with exit code 0.
# One process, two games: a game resigned through the chronicle's Exit back
# to the front end, then single
# player again, played 30 days; its save is a fresh process's byte for byte.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/../main/TinyWorldCopy.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/SinglePlayerClicks.cmake)
file(COPY ${WORK}/world/ DESTINATION ${WORK}/twice)
file(COPY ${WORK}/world/ DESTINATION ${WORK}/fresh)
file(COPY ${WORK}/world/ DESTINATION ${WORK}/exit)

function(run_front_end what world script expect_code out)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
                          ${KT7GAME} --world ${world} --fixed-clock 0.0166 --ui-script ${script} ${ARGN}
                  RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT code EQUAL ${expect_code})
    message(FATAL_ERROR "kt7game (${what}) exited with ${code}\n${output}\n${errors}")
  endif()
  set(${out} "${output}" PARENT_SCOPE)
endfunction()

file(WRITE ${WORK}/menu.txt
"until-shown mainmenu_panel 1
probe 512 246
key f11
frames 5
key f11
frames 3
${single_player_play}")
run_front_end(menu ${WORK}/world ${WORK}/menu.txt 0 output --seed 3)
string(REGEX MATCHALL "(shown|probe) [^\n]*" lines "${output}")
list(JOIN lines "#" joined)
if(NOT joined MATCHES "^shown mainmenu_panel#probe 512 246 ([0-9A-F]+)#shown lobby#shown topbar$")
  message(FATAL_ERROR "the front end's lines differ:\n${joined}\n${output}")
endif()
if(CMAKE_MATCH_1 STREQUAL "000000")
  message(FATAL_ERROR "the single player button is not drawn\n${output}")
endif()
# One picture of the window's size; the second F11 came within the cooldown.
set(shot ${WORK}/world/Screenshots/KT7_1.png)
if(NOT EXISTS ${shot} OR EXISTS ${WORK}/world/Screenshots/KT7_2.png)
  message(FATAL_ERROR "F11 twice should leave Screenshots/KT7_1.png alone")
endif()
file(READ ${shot} header LIMIT 24 HEX)
if(NOT header MATCHES "^89504e470d0a1a0a0000000d49484452(........)(........)$")
  message(FATAL_ERROR "KT7_1.png is no PNG: ${header}")
endif()
math(EXPR width "0x${CMAKE_MATCH_1}")
math(EXPR height "0x${CMAKE_MATCH_2}")
if(NOT width EQUAL 1024 OR NOT height EQUAL 768)
  message(FATAL_ERROR "KT7_1.png is ${width} x ${height}, not the window's 1024 x 768")
endif()
file(READ ${WORK}/world/logs/game.log game_log)
string(REPLACE "\r" "" game_log "${game_log}")
if(NOT game_log MATCHES "\n\n\t\t\\[\\[ Launching SINGLEPLAYER-game \\]\\]\n\tStart-date: [0-9]+\\.[0-9]+\\.[0-9]+\n\tCountry: [^\n]+\n\n")
  message(FATAL_ERROR "game.log holds no single-player launch block:\n${game_log}")
endif()

# The exit button: the program ends with exit code 0.
file(WRITE ${WORK}/exit.txt
"until-shown mainmenu_panel 1
click mainmenu_panel/exit_button
")
run_front_end(exit ${WORK}/exit ${WORK}/exit.txt 0 exit_output)
if(exit_output MATCHES "playing|Launching")
  message(FATAL_ERROR "the exit button started a game\n${exit_output}")
endif()

# Two games in one process: the first resigned from the menu (the chronicle,
# whose Exit returns to the front end), the second played to the end date; a fresh
# process plays the same game.
set(play_to_the_end_game "${single_player_play}${play_to_the_end}")
file(WRITE ${WORK}/twice.txt
"until-shown mainmenu_panel 1
${single_player_play}frames 3
click menubar/menu_button
frames 2
click menu/menu_panel/menu_resign_button
until-shown DefaultDialog 20
click DefaultDialog/AgreeButton
until-shown back_end 50
click back_end/Exit
until-shown mainmenu_panel 50
${play_to_the_end_game}")
file(WRITE ${WORK}/fresh.txt "until-shown mainmenu_panel 1\n${play_to_the_end_game}")
run_front_end(twice ${WORK}/twice ${WORK}/twice.txt 0 twice_output --seed 7 --until ${end_date} --save ${WORK}/twice.kt7)
run_front_end(fresh ${WORK}/fresh ${WORK}/fresh.txt 0 fresh_output --seed 7 --until ${end_date} --save ${WORK}/fresh.kt7)
file(READ ${WORK}/twice/logs/game.log twice_log)
string(REGEX MATCHALL "Launching SINGLEPLAYER-game" launches "${twice_log}")
list(LENGTH launches launch_count)
if(NOT launch_count EQUAL 2)
  message(FATAL_ERROR "the process launched ${launch_count} games, not 2\n${twice_output}")
endif()
if(NOT EXISTS ${WORK}/twice.kt7 OR NOT EXISTS ${WORK}/fresh.kt7)
  message(FATAL_ERROR "a final save is missing\n${twice_output}\n${fresh_output}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/twice.kt7 ${WORK}/fresh.kt7 RESULT_VARIABLE differ)
if(differ)
  message(FATAL_ERROR "the second game of a process differs from a fresh process's")
endif()
