# The script's load in the windowed game over the tiny world: the player's
# game runs a few days and is saved as "one" through the menu's save panel;
# "load one" leaves the screen, makes the game new and loads it on a new
# in-game screen, which shows the save's date, paused, and saves "two" at
# once. A fresh process started with --load on "one" (the same --seed)
# saves "fresh" the same way: both loads are played by the save's player,
# and "two" and "fresh" are byte for byte the same, so nothing of the first
# game or its screen is left in the second; both are "one" itself, and so is
# kt7sim's --resave of it.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/TinyWorldCopy.cmake)

include(${CMAKE_CURRENT_LIST_DIR}/SavePanelClicks.cmake)
save_as(save_one one)
save_as(save_two two)
save_as(save_fresh fresh)
file(WRITE ${WORK}/script.txt
"frames 2
click topbar/button_pause
text \"++++\"
frames 40
click topbar/button_pause
frames 2
date
${save_one}load one
frames 3
date
paused
${save_two}")
file(WRITE ${WORK}/fresh.txt
"frames 3
date
paused
${save_fresh}")
set(saves "${WORK}/world/save games")
foreach(run script fresh)
  # The script's run plays the tiny world's first country holding land.
  set(load_option --play PAP)
  if(run STREQUAL "fresh")
    set(load_option --load "${saves}/one.kt7")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
                          ${KT7GAME} --world ${WORK}/world --seed 3 --fixed-clock 0.02 ${load_option}
                          --ui-script ${WORK}/${run}.txt
                  RESULT_VARIABLE code OUTPUT_VARIABLE output_${run} ERROR_VARIABLE errors)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "kt7game (${run}) exited with ${code}\n${output_${run}}\n${errors}")
  endif()
endforeach()
string(REGEX MATCHALL "\n(date|paused|load) [^\n]*" lines "\n${output_script}")
list(JOIN lines "#" joined)
string(REPLACE "\n" "" joined "${joined}")
if(NOT joined MATCHES "^date ([0-9.]+)#load one#date ([0-9.]+)#paused yes$")
  message(FATAL_ERROR "the load's lines differ:\n${joined}\n${output_script}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL CMAKE_MATCH_2)
  message(FATAL_ERROR "the loaded game is not on the save's date (${CMAKE_MATCH_1}, ${CMAKE_MATCH_2})")
endif()
foreach(name one two fresh)
  if(NOT EXISTS "${saves}/${name}.kt7")
    message(FATAL_ERROR "no ${name}.kt7 was written\n${output_script}\n${output_fresh}")
  endif()
endforeach()
# The loaded game is played by the save's own player, in both runs.
foreach(name one two fresh)
  file(STRINGS "${saves}/${name}.kt7" player_${name} REGEX "^player=" LIMIT_COUNT 1)
endforeach()
if(NOT player_one MATCHES "^player=\"[A-Z][A-Z][A-Z]\"" OR NOT player_two STREQUAL player_one
   OR NOT player_fresh STREQUAL player_one)
  message(FATAL_ERROR "the loads are not played by the save's player: ${player_one}, ${player_two}, ${player_fresh}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${saves}/two.kt7" "${saves}/fresh.kt7" RESULT_VARIABLE differs)
if(NOT differs EQUAL 0)
  message(FATAL_ERROR "the save loaded in the running program differs from a fresh program's load")
endif()
# Loaded and saved at once, the game is its save; kt7sim reading it and
# writing it again gives the same bytes too.
execute_process(COMMAND ${KT7SIM} --world ${WORK}/world --load "${saves}/one.kt7" --resave ${WORK}/again.kt7
                RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "kt7sim --resave exited with ${code}\n${errors}")
endif()
foreach(copy "${saves}/two.kt7" ${WORK}/again.kt7)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${saves}/one.kt7" "${copy}" RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    message(FATAL_ERROR "${copy} differs from the save it was loaded from")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
