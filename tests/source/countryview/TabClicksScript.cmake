# Plays the windowed kt7game on SDL's offscreen driver over the tiny world:
# the top bar's shield opens the country panel, and clicks on the tab
# buttons beside it switch tabs with the panel left open. A framed picture
# is hit over its button's own size, so the shield does not reach over the
# tabs.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/../main/TinyWorldCopy.cmake)
file(WRITE ${WORK}/script.txt
"frames 2
click topbar/player_shield
frames 2
visible domesticpanel
click domesticpanel/tab_court
frames 2
visible domesticpanel
visible domesticpanel_court
click domesticpanel/tab_overview
frames 2
visible domesticpanel
visible domesticpanel_overview
click domesticpanel/tab_policies
frames 2
visible domesticpanel
visible domesticpanel_policies
")
execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
                        ${KT7GAME} --world ${WORK}/world --seed 3 --play PAP --fixed-clock 0.02
                        --ui-script ${WORK}/script.txt
                RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "kt7game exited with ${code}\n${output}\n${errors}")
endif()
string(REPLACE "\n" ";" lines "${output}")
list(FILTER lines INCLUDE REGEX "^visible ")
list(JOIN lines "|" joined)
set(expected "visible domesticpanel yes|visible domesticpanel yes|visible domesticpanel_court yes|visible domesticpanel yes|visible domesticpanel_overview yes|visible domesticpanel yes|visible domesticpanel_policies yes")
if(NOT joined STREQUAL expected)
  message(FATAL_ERROR "the tab buttons did not switch tabs with the panel open:\n${joined}\n${output}")
endif()
file(REMOVE_RECURSE ${WORK})
