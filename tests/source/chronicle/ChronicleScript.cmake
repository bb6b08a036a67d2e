# The chronicle screen in the windowed game on the offscreen driver, over
# the tiny world with an event that has Velmar inherit Orrhenland in its
# first days: a player of Orrhenland lifts the pause and the game ends on
# the chronicle. Its backdrop shows the culture's own colour, both shields
# the country's flag; its texts name the country and the first ruler with
# the reign's start; the wheel over the list scrolls one row; a crop of the
# shield and name corner is checked against its golden (BLESS=1 writes it
# afresh); Exit makes the front end current with the game new: the start
# date and no players.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/../main/TinyWorldCopy.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../main/BlockMeans.cmake)
file(COPY ${CMAKE_CURRENT_LIST_DIR}/world/events/chronicle_end.txt DESTINATION ${WORK}/world/events)

file(STRINGS ${DATA}/common/defines.txt start_line REGEX "^[ \t]*start_date[ \t]*=")
string(REGEX MATCH "([0-9]+)\\.([0-9]+)\\.([0-9]+)" start "${start_line}")
set(start_date "${CMAKE_MATCH_1}.${CMAKE_MATCH_2}.${CMAKE_MATCH_3}")

file(WRITE ${WORK}/script.txt
"click topbar/button_pause
until-shown back_end 3000
screen
probe 600 620
probe 60 54
probe 964 54
texts back_end
move 512 400
scroll back_end/kings
wheel -1
frames 2
scroll back_end/kings
shot ${WORK}/chronicle.tga
click back_end/Exit
frames 3
screen
date
")
execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
                        ${KT7GAME} --world ${WORK}/world --play ORH --seed 3 --fixed-clock 0.02
                        --ui-script ${WORK}/script.txt --debug-log ${WORK}/debug.log
                RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "kt7game exited with ${code}\n${output}\n${errors}")
endif()

# The chronicle, the culture's backdrop (steppe) and two shields that are
# neither the backdrop nor the clear colour.
if(NOT output MATCHES "shown back_end\nscreen chronicle players 1\nprobe 600 620 8A6A2A\nprobe 60 54 ([0-9A-F]+)\nprobe 964 54 ([0-9A-F]+)\n")
  message(FATAL_ERROR "the chronicle's backdrop or shields are not as drawn:\n${output}")
endif()
foreach(shield "${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}")
  if(shield STREQUAL "8A6A2A" OR shield STREQUAL "000000")
    message(FATAL_ERROR "a shield shows ${shield}, not the country's flag\n${output}")
  endif()
endforeach()
if(NOT CMAKE_MATCH_1 STREQUAL CMAKE_MATCH_2)
  message(FATAL_ERROR "the shields differ: ${CMAKE_MATCH_1} and ${CMAKE_MATCH_2}")
endif()

# The country's name, reputation and prestige, then the first ruler's row:
# a name and the reign's start and end as display dates.
set(date_pattern "[0-9]+ [A-Za-z]+, [0-9]+")
if(NOT output MATCHES "texts back_end\nOrrhenland\n[^\n]+\n[^\n]+\n([^\n]+)\n(${date_pattern})\n(${date_pattern})\n")
  message(FATAL_ERROR "the chronicle's texts do not begin with the country and its first ruler:\n${output}")
endif()
if(CMAKE_MATCH_1 MATCHES "^[0-9]")
  message(FATAL_ERROR "the first row names no ruler: ${CMAKE_MATCH_1}")
endif()

# One wheel step down the list: its first row shown is the next.
if(NOT output MATCHES "scroll back_end/kings 0.000\nscroll back_end/kings 1.000\n")
  message(FATAL_ERROR "the wheel over the rulers did not scroll one row:\n${output}")
endif()

# Exit: the front end with the game made new.
if(NOT output MATCHES "click back_end/Exit at [0-9]+ [0-9]+\nscreen frontend players 0\ndate ${start_date}\n")
  message(FATAL_ERROR "Exit did not return to a new game's front end:\n${output}")
endif()

# The shield and name corner.
block_means(${WORK}/chronicle.tga 24 16 16 16 means)
expect_block_means("${means}" ${CMAKE_CURRENT_LIST_DIR}/golden/shield_corner.txt "the shield and name corner")
