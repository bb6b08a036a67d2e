# The diplomacy scripts' windowed runs (included).
#
# run_tamsar_script(SAVE OUT [OPTION...]): kt7game on SDL's offscreen
# driver over WORK/world from SAVE, Tamsar played, seed 3, on a fixed frame
# clock, through the script WORK/script.txt, with the options given; OUT
# gets what it printed (kept in WORK/output.txt). Fails when it exits badly
# or its debug log names a text without a key.
function(run_tamsar_script save out)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
                          ${KT7GAME} --world ${WORK}/world --load ${save} --play TAM --seed 3 --fixed-clock 0.02
                          ${ARGN} --ui-script ${WORK}/script.txt --debug-log ${WORK}/debug.txt
                  RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  file(WRITE ${WORK}/output.txt "${output}")
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "kt7game exited with ${code}\n${output}\n${errors}")
  endif()
  file(STRINGS ${WORK}/debug.txt missing REGEX "Missing text-key")
  if(missing)
    message(FATAL_ERROR "texts without a key:\n${missing}")
  endif()
  set(${out} "${output}" PARENT_SCOPE)
endfunction()

# expect_output(OUTPUT PATTERN...): each pattern matches somewhere in the
# output.
function(expect_output output)
  foreach(expected ${ARGN})
    if(NOT output MATCHES "${expected}")
      message(FATAL_ERROR "expected \"${expected}\"\n${output}")
    endif()
  endforeach()
endfunction()

# open_at(X Y OUT): the script lines that click the province at the screen
# point (printing the pick first) and wait for its panel, into OUT.
function(open_at x y out)
  set(${out} "pick ${x} ${y}\nmove ${x} ${y}\nframes 1\ndown left\nframes 1\nup left\nuntil-shown provincepanel 3\nframes 2\n"
      PARENT_SCOPE)
endfunction()
