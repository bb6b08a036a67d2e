# A world of the default size with twenty countries of the generator's own
# (worldgen seed 11, its own land shared over both continents), generated
# into a copy of DATA in WORK, plays a year without an Error line in its
# debug log: every country knows its own land from the start, and finds a
# default infantry and cavalry in its country file.
include(${CMAKE_CURRENT_LIST_DIR}/Kt7simSteps.cmake)
kt7sim_fresh_work()
kt7sim_copy_world(world)
execute_process(COMMAND ${WORLDGEN} --size default --seed 11 --countries 20 --out ${WORK}/world
                RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "worldgen exited with ${code}\n${errors}")
endif()
kt7sim_run("the year" --world world --seed 1 --months 12 --save year.kt7 --debug-log year.log)
file(STRINGS ${WORK}/year.log error_lines REGEX "^Error\\[")
if(error_lines)
  list(SUBLIST error_lines 0 20 error_lines)
  list(JOIN error_lines "\n" error_text)
  message(FATAL_ERROR "the year logged Error lines:\n${error_text}")
endif()
