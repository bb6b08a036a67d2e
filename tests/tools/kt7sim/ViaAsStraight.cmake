# kt7sim started on a date D reached by way of another date E dumps the same
# as D reached straight: for five pairs of dates drawn from SEED across the
# defines' period, `--start D --via E --months 0` and `--start D --months 0`
# run as separate processes on a copy of DATA in WORK, and their whole dumps
# must be byte-identical, and no run may log an Error line.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(COPY ${DATA}/ DESTINATION ${WORK}/world
     PATTERN "logs" EXCLUDE PATTERN "cache" EXCLUDE PATTERN "kt7game.lock" EXCLUDE PATTERN "flagfiles.*" EXCLUDE PATTERN "settings.txt*" EXCLUDE)
if(NOT IS_DIRECTORY ${WORK}/world/history/countries)
  message(FATAL_ERROR "${DATA} has no generated history")
endif()
if(NOT DEFINED SEED)
  set(SEED 30)
endif()

function(via_defines_year key result)
  file(STRINGS ${DATA}/common/defines.txt line REGEX "^[ \t]*${key}[ \t]*=")
  string(REGEX MATCH "([0-9]+)\\.[0-9]+\\.[0-9]+" date "${line}")
  if(NOT CMAKE_MATCH_1)
    message(FATAL_ERROR "no ${key} in ${DATA}/common/defines.txt")
  endif()
  set(${result} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()
via_defines_year(start_date first_year)
via_defines_year(end_date last_year)
math(EXPR span "${last_year} - ${first_year}")

# A small linear congruential stream, so that the pairs are the same on
# every machine for one seed.
set(state ${SEED})
macro(via_draw range result)
  math(EXPR state "(${state} * 1103515245 + 12345) % 2147483648")
  math(EXPR ${result} "(${state} / 65536) % ${range}")
endmacro()
macro(via_date result)
  via_draw(${span} year)
  via_draw(12 month)
  via_draw(28 day)
  math(EXPR year "${first_year} + ${year}")
  math(EXPR month "${month} + 1")
  math(EXPR day "${day} + 1")
  set(${result} "${year}.${month}.${day}")
endmacro()

function(via_run name)
  list(JOIN ARGN " " arguments)
  execute_process(COMMAND ${KT7SIM} --world ${WORK}/world --months 0 --dump ${WORK}/${name}.dump
                          --debug-log ${WORK}/${name}-debug.log ${ARGN}
                  RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE errors)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "kt7sim ${arguments} exited with ${code}\n${errors}")
  endif()
  # A clean world logs no Error line.
  file(STRINGS ${WORK}/${name}-debug.log error_lines REGEX "^Error\\[")
  if(error_lines)
    list(JOIN error_lines "\n" error_text)
    message(FATAL_ERROR "kt7sim ${arguments} logged Error lines:\n${error_text}")
  endif()
endfunction()

foreach(pair RANGE 1 5)
  via_date(start)
  via_date(via)
  if(start STREQUAL via)
    continue()
  endif()
  via_run(straight-${pair} --start ${start})
  via_run(via-${pair} --start ${start} --via ${via})
  file(READ ${WORK}/straight-${pair}.dump straight)
  file(READ ${WORK}/via-${pair}.dump byway)
  if(NOT straight MATCHES "\nhistory ${start}\n")
    message(FATAL_ERROR "the dump of --start ${start} does not hold its date")
  endif()
  if(NOT straight STREQUAL byway)
    message(FATAL_ERROR "--start ${start} --via ${via} dumps otherwise than --start ${start} (${WORK}/via-${pair}.dump, ${WORK}/straight-${pair}.dump)")
  endif()
  message(STATUS "--start ${start} --via ${via}: the same dump")
endforeach()
