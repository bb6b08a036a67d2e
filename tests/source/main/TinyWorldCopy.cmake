# The tiny world the windowed game's scripts play: a copy of DATA in
# WORK/world, without what a run leaves there, with worldgen's tiny world
# (seed 1) written over it.
include(${CMAKE_CURRENT_LIST_DIR}/DataWorldCopy.cmake)
execute_process(COMMAND ${WORLDGEN} --size tiny --seed 1 --out ${WORK}/world
                RESULT_VARIABLE code ERROR_VARIABLE errors OUTPUT_QUIET)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "worldgen exited with ${code}\n${errors}")
endif()
