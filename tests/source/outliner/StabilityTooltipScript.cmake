# The windowed kt7game on SDL's offscreen driver over the tiny world, on a
# fixed frame clock, driven by a player's script: the pointer resting on the
# top bar's stability icon shows the stability tooltip, its first line the
# played country's whole points of stability with their sign, drawn where
# the map showed before (a crop of that line's rows differs from the same
# rows of a shot before the hover); moved off the bar again, no tooltip.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/../main/TinyWorldCopy.cmake)

# The stability icon of topbar.gui stands at (272, 4), 20 wide.
file(WRITE ${WORK}/script.txt "move 900 700
until-shown PauseText 1
frames 2
tooltip
shot ${WORK}/before.tga
move 282 14
frames 3
tooltip
shot ${WORK}/hover.tga
move 900 700
frames 3
tooltip
")
execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
                        ${KT7GAME} --world ${WORK}/world --seed 3 --play PAP --fixed-clock 0.02
                        --ui-script ${WORK}/script.txt
                RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "kt7game exited with ${code}\n${output}\n${errors}")
endif()
string(REGEX MATCHALL "tooltip [^\n]*" lines "${output}")
list(JOIN lines "#" joined)
if(NOT joined MATCHES "^tooltip none#tooltip ([0-9]+) ([0-9]+) ([0-9]+) ([0-9]+) Stability: [+-][0-9]#tooltip none$")
  message(FATAL_ERROR "the stability icon's tooltip is not what it should be:\n${joined}\n${output}")
endif()
set(tip_x "${CMAKE_MATCH_1}")
set(tip_y "${CMAKE_MATCH_2}")
set(tip_w "${CMAKE_MATCH_3}")
# Below the icon: 64 under the bar's top, right of the icon's left edge.
if(tip_y LESS 64 OR tip_x LESS 200)
  message(FATAL_ERROR "the tooltip stands at ${tip_x} ${tip_y}, not below the icon")
endif()
# The record's text: the stability line first, the slider's progress after.
if(NOT output MATCHES "tooltip [0-9]+ [0-9]+ [0-9]+ [0-9]+ Stability: [+-][0-9]\n[^\n]+")
  message(FATAL_ERROR "no progress line follows the stability line\n${output}")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/../main/BlockMeans.cmake)
# The first line's rows (16 of the normal font) hold text after the hover.
shot_crop(${WORK}/before.tga ${tip_x} ${tip_y} ${tip_w} 16 line_before)
shot_crop(${WORK}/hover.tga ${tip_x} ${tip_y} ${tip_w} 16 line_shown)
if(line_before STREQUAL line_shown)
  message(FATAL_ERROR "the stability tooltip's first line drew nothing at ${tip_x} ${tip_y}")
endif()
file(REMOVE ${WORK}/before.tga ${WORK}/hover.tga)
