# The set-up screen's saved games played on SDL's offscreen driver over the
# tiny world (a copy of DATA in WORK): kt7sim plays Kellunmark a month and
# saves it into the save folder, read-only; the saved-game tab lists it with
# its date; checking its box loads it (SAVE_LOADED); the new-game tab posts
# resetgame and REVERT_SAVE_CAL shows; checked again, its shield picks
# Kellunmark; play launches the loaded game at the save's date; the save is
# still read-only.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/../main/TinyWorldCopy.cmake)
file(MAKE_DIRECTORY "${WORK}/world/save games")
execute_process(COMMAND ${KT7SIM} --world ${WORK}/world --seed 3 --plain --play KEL --days 40
                        --save "${WORK}/world/save games/kellun.kt7"
                RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT code EQUAL 0 OR NOT EXISTS "${WORK}/world/save games/kellun.kt7")
  message(FATAL_ERROR "kt7sim (the save) exited with ${code}\n${errors}")
endif()
file(STRINGS "${WORK}/world/save games/kellun.kt7" head LIMIT_COUNT 1)
if(NOT head MATCHES "^date=\"([0-9]+)\\.([0-9]+)\\.([0-9]+)\"")
  message(FATAL_ERROR "the save opens with no date: ${head}")
endif()
set(saved_date "${CMAKE_MATCH_1}.${CMAKE_MATCH_2}.${CMAKE_MATCH_3}")
file(CHMOD "${WORK}/world/save games/kellun.kt7" PERMISSIONS OWNER_READ GROUP_READ WORLD_READ)
file(WRITE ${WORK}/script.txt
"until-shown mainmenu_panel 1
click mainmenu_panel/single_player_button
until-shown lobby 50
click lobby/savedgame_tab
frames 2
texts lobby/save_games
click savegameentry#1/save_game
frames 2
texts lobby
click lobby/newgame_tab
frames 1
commands
frames 2
texts lobby
click lobby/savedgame_tab
frames 2
click savegameentry#1/shield
frames 2
texts lobby
click savegameentry#1/shield
frames 2
commands
click lobby/play_button
frames 1
until-shown topbar 3
")
execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
                        ${KT7GAME} --world ${WORK}/world --fixed-clock 0.02 --ui-script ${WORK}/script.txt
                RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "kt7game exited with ${code}\n${output}\n${errors}")
endif()
string(REGEX REPLACE "\n *(tickstamp|istargetasynchronous|identity)=[^\n]*" "" lines "${output}")
string(REGEX REPLACE "\n+ *\n" "\n" lines "${lines}")
function(expect pattern what)
  if(NOT lines MATCHES "${pattern}")
    message(FATAL_ERROR "${what}\n${lines}")
  endif()
endfunction()
expect("texts lobby/save_games\nkellun\n[^\n]*[0-9]+[^\n]*\nend" "the tab lists the save with its date")
expect("click savegameentry#1/save_game at [0-9]+ [0-9]+\ntexts lobby\nConnected to the game\\.\nThe saved game is loaded\\.\nend"
       "its box loads it")
expect("click lobby/newgame_tab at [0-9]+ [0-9]+\ncommands\n(addplayer={[^}]*}\n)?clearbookmark={\n}\nresetgame={\n *clear=no\n}\nend\ntexts lobby\n([^\n]*\n)*Back to a new game\\.\nend"
       "the new-game tab posts resetgame and the reset's line shows")
expect("texts lobby\n([^\n]*\n)*Back to a new game\\.\nThe saved game is loaded\\.\nend\nclick savegameentry#1/shield at [0-9]+ [0-9]+\ncommands\nclearbookmark={\n}\nset_controller={\n *machineid=1\n *country=\"KEL\"\n}\nend"
       "a shield of a save not chosen checks it and loads it; chosen, it picks Kellunmark")
expect("shown topbar" "play launches the in-game screen")
file(READ ${WORK}/world/logs/game.log game_log)
string(REPLACE "\r" "" game_log "${game_log}")
if(NOT game_log MATCHES "\\[\\[ Launching SINGLEPLAYER-game \\]\\]\n\tStart-date: ${saved_date}\n")
  message(FATAL_ERROR "game.log holds no launch at the save's date ${saved_date}\n${game_log}")
endif()
execute_process(COMMAND stat -c %a "${WORK}/world/save games/kellun.kt7" OUTPUT_VARIABLE mode OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT mode STREQUAL "444")
  message(FATAL_ERROR "the save's mode became ${mode}")
endif()
file(REMOVE_RECURSE ${WORK})
