# ledgerdump_cases(CASES SAVE): each line of the file CASES (a golden's name,
# then ledgerdump's options after --world and --load) runs ledgerdump once
# over WORK/world and SAVE and compares its output with golden/NAME.txt
# beside this file; BLESS set writes the goldens afresh. Fails with every
# difference at once.
function(ledgerdump_cases cases save)
  file(STRINGS ${cases} lines)
  set(failed "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^#" OR line STREQUAL "")
      continue()
    endif()
    separate_arguments(words UNIX_COMMAND "${line}")
    list(POP_FRONT words name)
    execute_process(COMMAND ${LEDGERDUMP} --world ${WORK}/world --load ${save} ${words}
                    RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE errors)
    if(NOT code EQUAL 0)
      message(FATAL_ERROR "ledgerdump (${name}) exited with ${code}\n${output}\n${errors}")
    endif()
    set(golden ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/golden/${name}.txt)
    if(BLESS)
      file(WRITE ${golden} "${output}")
    endif()
    file(READ ${golden} expected)
    if(NOT output STREQUAL expected)
      string(APPEND failed "${name}:\n${output}\nexpected:\n${expected}\n")
    endif()
  endforeach()
  if(failed)
    message(FATAL_ERROR "ledgerdump differs from its goldens\n${failed}")
  endif()
endfunction()
