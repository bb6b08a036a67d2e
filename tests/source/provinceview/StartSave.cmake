# The Temple See's start save for the province panel's offscreen runs:
# kt7sim (seed 3, no days played) writes WORK/start.kt7, which the script
# reads into the variable start_save to edit and write as WORK/fixture.kt7.
# play(SCRIPT OUT) runs the windowed game on the fixture with the player's
# script SCRIPT and gives its output; start_camera(OUT) the script line
# setting the camera the fixture starts with.
execute_process(COMMAND ${KT7SIM} --world ${WORK}/world --seed 3 --plain --play PAP --days 0 --save ${WORK}/start.kt7
                RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT code EQUAL 0 OR NOT EXISTS ${WORK}/start.kt7)
  message(FATAL_ERROR "kt7sim (the start save) exited with ${code}\n${errors}")
endif()
file(READ ${WORK}/start.kt7 start_save)

function(play script out)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
                          ${KT7GAME} --world ${WORK}/world --load ${WORK}/fixture.kt7 --play PAP --seed 3
                          --fixed-clock 0.02 --ui-script ${script}
                  RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "kt7game (${script}) exited with ${code}\n${output}\n${errors}")
  endif()
  set(${out} "${output}" PARENT_SCOPE)
endfunction()

function(start_camera out)
  file(WRITE ${WORK}/camera.txt "move 512 384\nuntil-shown PauseText 1\ncamera\n")
  play(${WORK}/camera.txt output)
  if(NOT output MATCHES "camera ([0-9.-]+) ([0-9.-]+) zoom")
    message(FATAL_ERROR "no camera line at the start:\n${output}")
  endif()
  set(${out} "camera ${CMAKE_MATCH_1} ${CMAKE_MATCH_2}" PARENT_SCOPE)
endfunction()
