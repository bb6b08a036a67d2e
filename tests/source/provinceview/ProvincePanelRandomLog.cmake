# Hovering decorates and never draws from the game's random stream: two
# windowed runs of the tiny world on the offscreen driver and one frame
# clock, each opening the own city's province panel and playing on at the
# top speed for the same frames, one with the pointer moving over the
# panel, its city picture, its close button (whose tooltip shows) and the
# map, the other with the pointer at rest, log the same random draws and
# reach the same date.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/../main/TinyWorldCopy.cmake)
foreach(run hovering resting)
  file(COPY ${WORK}/world/ DESTINATION ${WORK}/${run})
endforeach()

set(start "move 512 384
until-shown PauseText 1
move 570 228
frames 1
down left
frames 1
up left
until-shown provincepanel 2
click topbar/button_pause
text \"++++\"
")
# Over the panel (0, 268 to 420, 768) and its city picture, then the map.
set(hover "move 396 282\nframes 12\ntooltip\n")
foreach(i RANGE 1 30)
  math(EXPR x "20 + (${i} * 37) % 390")
  math(EXPR y "290 + (${i} * 53) % 470")
  string(APPEND hover "move ${x} ${y}\nframes 4\n")
endforeach()
foreach(i RANGE 1 10)
  math(EXPR x "500 + ${i} * 40")
  math(EXPR y "100 + ${i} * 50")
  string(APPEND hover "move ${x} ${y}\nframes 4\n")
endforeach()
file(WRITE ${WORK}/hovering.txt "${start}${hover}date\n")
file(WRITE ${WORK}/resting.txt "${start}frames 172\ndate\n")

foreach(run hovering resting)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
                          ${KT7GAME} --world ${WORK}/${run} --seed 3 --play PAP --fixed-clock 0.02 --random-log
                          --debug-log ${WORK}/${run}.log --ui-script ${WORK}/${run}.txt
                  RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "the ${run} run exited with ${code}\n${output}\n${errors}")
  endif()
  if(NOT output MATCHES "shown provincepanel\n" OR NOT output MATCHES "\ndate ([0-9.]+)\n")
    message(FATAL_ERROR "the ${run} run did not open the panel and play on\n${output}")
  endif()
  set(${run}_date ${CMAKE_MATCH_1})
  set(${run}_output "${output}")
  file(STRINGS ${WORK}/${run}.log ${run}_draws REGEX "^Random")
endforeach()
if(NOT hovering_output MATCHES "\ntooltip [0-9]+ [0-9]+ [0-9]+ [0-9]+ Close\n")
  message(FATAL_ERROR "the close button's tooltip did not show\n${hovering_output}")
endif()
if(NOT hovering_date STREQUAL resting_date OR hovering_date MATCHES "^1411\\.4\\.1$")
  message(FATAL_ERROR "the runs reached ${hovering_date} and ${resting_date}")
endif()
list(LENGTH hovering_draws count)
if(count EQUAL 0)
  message(FATAL_ERROR "no random draws were logged")
endif()
if(NOT hovering_draws STREQUAL resting_draws)
  message(FATAL_ERROR "hovering changed the random draws")
endif()
message(STATUS "${count} draws alike to ${hovering_date}")
file(REMOVE_RECURSE ${WORK})
