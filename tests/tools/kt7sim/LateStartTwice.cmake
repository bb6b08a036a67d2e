# Starts kt7sim 150 years after the defines' start date on a copy of DATA in
# WORK (its generated history taking every country there), as two separate
# processes, and plays a year with seed 3: the two dumps must be
# byte-identical and hold the late start's own date; each process writes the
# game's logs into the world folder, and the first no Error line to its debug
# log.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(COPY ${DATA}/ DESTINATION ${WORK}/world
     PATTERN "logs" EXCLUDE PATTERN "cache" EXCLUDE PATTERN "kt7game.lock" EXCLUDE PATTERN "flagfiles.*" EXCLUDE PATTERN "settings.txt*" EXCLUDE)
if(NOT IS_DIRECTORY ${WORK}/world/history/countries)
  message(FATAL_ERROR "${DATA} has no generated history")
endif()

file(STRINGS ${DATA}/common/defines.txt start_line REGEX "^[ \t]*start_date[ \t]*=")
string(REGEX MATCH "([0-9]+)\\.([0-9]+)\\.([0-9]+)" start "${start_line}")
if(NOT CMAKE_MATCH_1)
  message(FATAL_ERROR "no start_date in ${DATA}/common/defines.txt")
endif()
math(EXPR late_year "${CMAKE_MATCH_1} + 150")
set(late_month ${CMAKE_MATCH_2})
set(late_start "${late_year}.${CMAKE_MATCH_2}.${CMAKE_MATCH_3}")

foreach(run first second)
  execute_process(COMMAND ${KT7SIM} --world ${WORK}/world --start ${late_start} --seed 3 --months 12
                          --dump ${WORK}/${run}.dump --debug-log ${WORK}/${run}-debug.log
                  RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE errors)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "kt7sim (${run} run) exited with ${code}\n${errors}")
  endif()
endforeach()
file(READ ${WORK}/first.dump first)
file(READ ${WORK}/second.dump second)
if(first STREQUAL "")
  message(FATAL_ERROR "kt7sim wrote an empty dump")
endif()
# The year played ends twelve months after the late start.
math(EXPR end_year "${late_year} + 1")
if(NOT first MATCHES "\nmonth ${end_year}\\.${late_month}\\.1 ")
  message(FATAL_ERROR "the dump does not reach ${end_year}")
endif()
if(NOT first STREQUAL second)
  message(FATAL_ERROR "the two kt7sim dumps of the late start ${late_start} differ")
endif()
file(STRINGS ${WORK}/first-debug.log error_lines REGEX "^Error\\[")
if(error_lines)
  list(JOIN error_lines "\n" error_text)
  message(FATAL_ERROR "the late start logged Error lines:\n${error_text}")
endif()
file(READ ${WORK}/world/logs/setup.log setup_log)
file(READ ${WORK}/world/logs/system.log system_log)
if(NOT setup_log MATCHES "Loaded GUI Definition File: " OR NOT setup_log MATCHES "Checksum is "
   OR NOT system_log MATCHES "Run Application...")
  message(FATAL_ERROR "kt7sim did not write the game's start-up lines into the world's logs")
endif()
