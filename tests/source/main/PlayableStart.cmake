# The game as a new user starts it: kt7game in a copy of DATA (the default
# world) in WORK, windowed on SDL's offscreen driver with run.sh's options
# (none), driven by a short script: the front end's main menu, single player
# through the set-up screen (the first bookmark's first country, play). After 60 frames the in-game screen shows
# the map, the top bar and the menu bar, and the screen wrote no Error line:
# no unknown terrain, no missing sound, nothing from the screen's sources.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(COPY ${DATA}/ DESTINATION ${WORK}/world
     PATTERN "logs" EXCLUDE PATTERN "cache" EXCLUDE PATTERN "kt7game.lock" EXCLUDE PATTERN "flagfiles.*" EXCLUDE
     PATTERN "settings.txt*" EXCLUDE PATTERN "save games" EXCLUDE PATTERN "Screenshots" EXCLUDE
     PATTERN "messagetypes_custom.txt" EXCLUDE)
include(${CMAKE_CURRENT_LIST_DIR}/../frontend/SinglePlayerClicks.cmake)
file(WRITE ${WORK}/script.txt
"until-shown mainmenu_panel 1
${single_player_play}frames 60
visible topbar
visible menubar
window topbar
window menubar
probe 512 384
probe 20 10
")
execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
                        ${KT7GAME} --ui-script ${WORK}/script.txt
                WORKING_DIRECTORY ${WORK}/world
                RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "kt7game exited with ${code}\n${output}\n${errors}")
endif()
string(REGEX MATCHALL "\n(visible|window|probe) [^\n]*" lines "\n${output}")
list(JOIN lines "#" joined)
string(REPLACE "\n" "" joined "${joined}")
set(expected "visible topbar yes#visible menubar yes#window topbar [0-9-]+ [0-9-]+ [0-9]+ [0-9]+ shown#window menubar [0-9-]+ [0-9-]+ [0-9]+ [0-9]+ shown#probe 512 384 ([0-9A-F]+)#probe 20 10 ([0-9A-F]+)")
if(NOT joined MATCHES "^${expected}$")
  message(FATAL_ERROR "the screen's lines differ from the in-game screen's:\n${joined}\n${output}")
endif()
# The map and the top bar are drawn, not the clear colour.
foreach(colour "${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}")
  if(colour STREQUAL "000000")
    message(FATAL_ERROR "a probe shows the clear colour\n${output}")
  endif()
endforeach()
foreach(log error.log system_error.log)
  file(STRINGS ${WORK}/world/logs/${log} bad REGEX "kt7idler|Unhandled terrain|not found|messagehandler|outlinermembers")
  if(bad)
    message(FATAL_ERROR "the screen logged errors in ${log}:\n${bad}")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
