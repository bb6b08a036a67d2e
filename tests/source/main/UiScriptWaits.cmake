# The script's wait bounded by wall time, on SDL's offscreen driver over the
# tiny world with a fixed clock (frames that never sleep): the main menu
# shown within its seconds is told as "shown NAME" and the script goes on; a
# window that never shows fails the script with its name, and only once its
# seconds have passed, however many frames came in them.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/TinyWorldCopy.cmake)
set(seconds 5)
file(WRITE ${WORK}/script.txt
"until-shown-seconds mainmenu_panel 120
visible mainmenu_panel
until-shown-seconds no_such_window ${seconds}
visible mainmenu_panel
")
string(TIMESTAMP started "%s" UTC)
execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
                        ${KT7GAME} --world ${WORK}/world --fixed-clock 0.02 --ui-script ${WORK}/script.txt
                RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE errors)
string(TIMESTAMP ended "%s" UTC)
if(code EQUAL 0)
  message(FATAL_ERROR "the script did not fail on a window that never shows\n${output}\n${errors}")
endif()
string(REGEX MATCHALL "(shown|visible) [^\n]*" lines "${output}")
list(JOIN lines "#" joined)
if(NOT joined STREQUAL "shown mainmenu_panel#visible mainmenu_panel yes")
  message(FATAL_ERROR "the script's lines differ:\n${joined}\n${output}\n${errors}")
endif()
if(NOT "${output}${errors}" MATCHES "ui-script: no_such_window was not shown")
  message(FATAL_ERROR "the failure does not name the window:\n${output}\n${errors}")
endif()
# The clock's seconds are whole: the run lasted at least the wait.
math(EXPR took "${ended} - ${started}")
if(took LESS seconds)
  message(FATAL_ERROR "the wait of ${seconds} seconds failed after ${took}")
endif()
# A wait without seconds is refused as the script is read.
file(WRITE ${WORK}/bad.txt "until-shown-seconds mainmenu_panel 0\n")
execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
                        ${KT7GAME} --world ${WORK}/world --fixed-clock 0.02 --ui-script ${WORK}/bad.txt
                RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(code EQUAL 0 OR NOT "${output}${errors}" MATCHES "until-shown-seconds takes a name and the seconds to wait")
  message(FATAL_ERROR "a wait of 0 seconds was not refused (${code})\n${output}\n${errors}")
endif()
file(REMOVE_RECURSE ${WORK})
