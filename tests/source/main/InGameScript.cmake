# Plays the windowed kt7game on SDL's offscreen driver over the tiny world
# (a copy of DATA in WORK with worldgen's tiny world written over it), on a
# fixed frame clock, driven by a player's script: the loading texts come in
# order; the first frame shows the pause; the map looks at the player's
# capital, which is drawn as land; a box over it selects the player's army,
# Escape lets it go, and a right click orders the army reselected to move;
# the pause button lets the days go by and a typed space stops them; the end
# date pauses under the endgame dialog, whose quit ends the game in the
# chronicle's place. Then one seed played three months windowed (the script
# only lifts the pause and sets the fastest speed) and headless writes the
# same save byte for byte.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/TinyWorldCopy.cmake)

file(STRINGS ${DATA}/common/defines.txt start_line REGEX "^[ \t]*start_date[ \t]*=")
string(REGEX MATCH "([0-9]+)\\.([0-9]+)\\.([0-9]+)" start "${start_line}")
set(start_date "${CMAKE_MATCH_1}.${CMAKE_MATCH_2}.${CMAKE_MATCH_3}")
math(EXPR end_day "${CMAKE_MATCH_3} + 6")
set(end_date "${CMAKE_MATCH_1}.${CMAKE_MATCH_2}.${end_day}")

# A box dragged over the capital, at the screen's centre.
include(${CMAKE_CURRENT_LIST_DIR}/ScriptBox.cmake)
script_box(412 284 612 484 box)
file(WRITE ${WORK}/script.txt
"move 512 384
until-shown PauseText 1
paused
date
pick 512 384
probe 512 384
${box}selected
key escape
frames 2
selected
${box}move 300 400
frames 1
down right
up right
frames 2
commands
move 512 384
click topbar/button_pause
frames 1
paused
text \"++++\"
frames 5
date
text \" \"
frames 1
paused
date
frames 5
date
click topbar/button_pause
until-shown endgame_dialog 400
paused
date
click endgame_dialog/quit_button
frames 5
")
execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
                        ${KT7GAME} --world ${WORK}/world --seed 3 --play PAP --until ${end_date} --fixed-clock 0.02
                        --ui-script ${WORK}/script.txt --debug-log ${WORK}/debug.log
                RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "kt7game exited with ${code}\n${output}\n${errors}")
endif()

function(expect_line pattern what)
  if(NOT output MATCHES "${pattern}")
    message(FATAL_ERROR "${what}: no line matching ${pattern} in\n${output}")
  endif()
endfunction()
# The lines of the script's verbs, in order.
# Joined by "#", which the pattern matches as itself.
string(REGEX MATCHALL "(shown|paused|date|pick|probe|selected) [^\n]*" lines "${output}")
list(JOIN lines "#" joined)
set(expected_start "shown PauseText#paused yes#date ${start_date}#pick 512 384 province [0-9]+ [^#]+ capital#probe 512 384 ([0-9A-F]+)#selected 1#selected 0#paused no#date ([0-9.]+)#paused yes#date ([0-9.]+)#date ([0-9.]+)#shown endgame_dialog#paused yes#date ${end_date}")
if(NOT joined MATCHES "^${expected_start}$")
  message(FATAL_ERROR "the script's lines differ from what the game should show:\n${joined}\n${output}")
endif()
set(probe "${CMAKE_MATCH_1}")
set(running "${CMAKE_MATCH_2}")
set(stopped "${CMAKE_MATCH_3}")
set(still "${CMAKE_MATCH_4}")
# The capital is land, not the clear colour.
if(probe STREQUAL "000000")
  message(FATAL_ERROR "the capital's screen point shows the clear colour\n${output}")
endif()
if(running STREQUAL start_date)
  message(FATAL_ERROR "the days did not go by once the pause was lifted\n${output}")
endif()
if(NOT stopped STREQUAL still)
  message(FATAL_ERROR "the days went on after the pause (${stopped}, ${still})\n${output}")
endif()

# A box over the capital took the player's army; a right click elsewhere
# ordered it there.
if(NOT output MATCHES "commands\nmove_order={[^}]*unit={")
  message(FATAL_ERROR "the right click posted no move order\n${output}")
endif()

# The loading texts, in order, on the debug log.
file(STRINGS ${WORK}/debug.log loading REGEX "Loading screen ")
list(JOIN loading "|" loading)
if(NOT loading MATCHES "Loading screen LOAD_GFX\\|.*Loading screen ADAPTING_HISTORY\\|.*Loading screen LOAD_CITY$")
  message(FATAL_ERROR "the loading texts are not LOAD_GFX, ADAPTING_HISTORY, LOAD_CITY: ${loading}")
endif()
# The quit reached the chronicle's place.
file(READ ${WORK}/world/logs/game.log game_log)
if(NOT game_log MATCHES "The game is over: the chronicle")
  message(FATAL_ERROR "the endgame dialog's quit did not end the game")
endif()

# What run.sh starts with a display: the windowed game without options for
# 90 frames opens on the front end (its entry's load-time line) and plays no
# game.
execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
                        ${KT7GAME} --world ${WORK}/world --frames 90 --debug-log ${WORK}/plain.log
                RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT code EQUAL 0 OR output MATCHES "kt7game: playing")
  message(FATAL_ERROR "kt7game without options exited with ${code}\n${output}\n${errors}")
endif()
file(READ ${WORK}/plain.log plain_log)
if(NOT plain_log MATCHES "Total loadtime was [0-9.e+-]+ seconds" OR plain_log MATCHES "Loading screen LOAD_CITY")
  message(FATAL_ERROR "kt7game without options did not stay on the front end")
endif()

# Three months later, windowed and headless, one seed.
string(REGEX MATCH "([0-9]+)\\.([0-9]+)\\.([0-9]+)" start "${start_date}")
set(year ${CMAKE_MATCH_1})
math(EXPR month "${CMAKE_MATCH_2} + 3")
if(month GREATER 12)
  math(EXPR month "${month} - 12")
  math(EXPR year "${year} + 1")
endif()
set(later "${year}.${month}.${CMAKE_MATCH_3}")
file(WRITE ${WORK}/unpause.txt
"move 512 384
click topbar/button_pause
text \"++++\"
until-shown endgame_dialog 20000
frames 30
")
execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
                        ${KT7GAME} --world ${WORK}/world --seed 9 --play PAP --until ${later} --fixed-clock 0.02
                        --ui-script ${WORK}/unpause.txt --save ${WORK}/windowed.kt7
                RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT code EQUAL 0 OR NOT output MATCHES "kt7game: playing ([A-Z0-9]+)")
  message(FATAL_ERROR "kt7game (windowed) exited with ${code}\n${output}\n${errors}")
endif()
set(played ${CMAKE_MATCH_1})
execute_process(COMMAND ${KT7GAME} --headless --world ${WORK}/world --seed 9 --play ${played} --until ${later}
                        --save ${WORK}/headless.kt7
                RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "kt7game (headless) exited with ${code}\n${output}\n${errors}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/windowed.kt7 ${WORK}/headless.kt7 RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
  message(FATAL_ERROR "the windowed and the headless game of one seed saved differently after three months")
endif()
file(REMOVE_RECURSE ${WORK})
