# A whole scripted session of the windowed game on SDL's offscreen driver,
# through the real input path, over the check world: a copy of the tiny
# world whose settings ask for a monthly autosave and whose one event
# (EVENT) comes to the player at once and pays 50 ducats by its second
# option. On a fixed frame clock, seed 3, to the end date 1411.6.1:
# - the game starts paused; a click on the map (right of the capital,
#   where no unit stands) opens the province's panel; a box over the
#   capital takes the player's army and a right click elsewhere posts one
#   move_order; "button_pause" and "button_speedup" run the game;
# - the event window opens, and its second option, clicked once the
#   window's one second is up, posts one select_event_option;
# - a month passes (the date, "autosave.kt7"); the save panel writes "one",
#   which holds the event's flag;
# - "load one", then at once the save panel writes "two": the bytes of
#   "one"; kt7sim's --resave of "one" is "one" too;
# - the loaded game runs to the end date, whose save "three" a fresh
#   process loading "one" (the same seed) writes byte for byte as well.
# The last frame is kept as playable_session.tga beside WORK for review.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/TinyWorldCopy.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/ScriptBox.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/SavePanelClicks.cmake)
file(COPY ${EVENT} DESTINATION ${WORK}/world/events)
file(WRITE ${WORK}/world/settings.txt "autosave=\"MONTHLY\"\r\n")
file(COPY ${WORK}/world/ DESTINATION ${WORK}/fresh)
set(end_date 1411.6.1)

save_as(save_one one)
click_at(click_province 700 384)
save_as(save_two two)
script_box(412 284 612 484 box)
file(WRITE ${WORK}/script.txt
"move 900 700
frames 2
paused
pick 700 384
${click_province}until-shown provincepanel 3
click provincepanel/closebutton
frames 2
${box}move 300 400
frames 1
down right
up right
frames 2
click topbar/button_pause
click topbar/button_speedup
move 900 700
frames 3
paused
until-shown EventWindow 500
frames 52
click EventWindow/event_option1
frames 3
commands
text \"++++\"
move 900 700
frames 90
click topbar/button_pause
move 900 700
frames 3
date
${save_one}load one
frames 3
date
${save_two}click topbar/button_pause
text \"++++\"
move 900 700
until-shown endgame_dialog 3000
frames 5
shot ${WORK}/final.tga
")
file(WRITE ${WORK}/fresh.txt
"frames 3
click topbar/button_pause
text \"++++\"
move 900 700
until-shown endgame_dialog 3000
frames 5
")
function(run_game what world script out)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
                          ${KT7GAME} --world ${world} --seed 3 --fixed-clock 0.02 --until ${end_date} ${ARGN}
                          --ui-script ${script}
                  RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "kt7game (${what}) exited with ${code}\n${output}\n${errors}")
  endif()
  set(${out} "${output}" PARENT_SCOPE)
endfunction()
set(saves "${WORK}/world/save games")
run_game(session ${WORK}/world ${WORK}/script.txt output --play PAP --save ${WORK}/three.kt7)
string(REGEX MATCHALL "\n(paused|shown|pick|visible|date|load) [^\n]*" lines "\n${output}")
list(JOIN lines "#" joined)
string(REPLACE "\n" "" joined "${joined}")
set(expected "^paused yes#pick 700 384 province [1-9][0-9]* [^#]+#shown provincepanel#paused no#shown EventWindow#date ([0-9.]+)#load one#date ([0-9.]+)#shown endgame_dialog$")
if(NOT joined MATCHES "${expected}")
  message(FATAL_ERROR "the session's lines differ:\n${joined}\n${output}")
endif()
set(one_date "${CMAKE_MATCH_1}")
if(NOT CMAKE_MATCH_2 STREQUAL one_date OR NOT one_date MATCHES "^1411\\.5\\.")
  message(FATAL_ERROR "a month did not pass before \"one\" (${one_date}), or its load is elsewhere (${CMAKE_MATCH_2})")
endif()
# The orders the player gave: the event's second option and the army's move,
# one each.
include(${CMAKE_CURRENT_LIST_DIR}/CommandBlocks.cmake)
first_command_block("${output}" orders)
string(REGEX MATCHALL "\n(select_event_option|move_order)=" posted "\n${orders}")
list(SORT posted)
string(REGEX MATCHALL "\n    option=1\n" second "${orders}")
list(LENGTH second seconds)
if(NOT posted STREQUAL "\nmove_order=;\nselect_event_option=" OR NOT seconds EQUAL 1)
  message(FATAL_ERROR "the session did not post one second option and one move:\n${orders}")
endif()
foreach(name autosave one two)
  if(NOT EXISTS "${saves}/${name}.kt7")
    message(FATAL_ERROR "no ${name}.kt7 was written\n${output}")
  endif()
endforeach()
file(STRINGS "${saves}/one.kt7" flagged REGEX "playable_check_done")
if(NOT flagged)
  message(FATAL_ERROR "\"one\" holds no mark of the event")
endif()
execute_process(COMMAND ${KT7SIM} --world ${WORK}/fresh --load "${saves}/one.kt7" --resave ${WORK}/again.kt7
                RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "kt7sim --resave exited with ${code}\n${errors}")
endif()
run_game(fresh ${WORK}/fresh ${WORK}/fresh.txt fresh_output --load "${saves}/one.kt7" --save ${WORK}/three-fresh.kt7)
foreach(pair "${saves}/two.kt7|${saves}/one.kt7|\"two\", saved at once after \"load one\""
             "${WORK}/again.kt7|${saves}/one.kt7|kt7sim's resave of \"one\""
             "${WORK}/three-fresh.kt7|${WORK}/three.kt7|a fresh process's end of \"one\"")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 got)
  list(GET pair 1 expected_file)
  list(GET pair 2 what)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${got}" "${expected_file}" RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    message(FATAL_ERROR "${what} differs from what it should equal (${expected_file})")
  endif()
endforeach()
file(COPY_FILE ${WORK}/final.tga ${WORK}/../playable_session.tga)
file(REMOVE_RECURSE ${WORK})
