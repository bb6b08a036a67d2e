# The full-size world of 250 countries, generated into a copy of DATA in
# WORK, plays a year clean for each of SEEDS: kt7sim exits with 0 only when
# the world's monthly invariants held (no centre of trade holding more
# merchants than its places among them), and its dump reaches the year's
# last month.
include(${CMAKE_CURRENT_LIST_DIR}/Kt7simSteps.cmake)
kt7sim_fresh_work()
kt7sim_copy_world(world)

execute_process(COMMAND ${WORLDGEN} --size full --seed 11 --countries 250 --out ${WORK}/world
                RESULT_VARIABLE code ERROR_VARIABLE errors OUTPUT_QUIET)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "worldgen exited with ${code}\n${errors}")
endif()

foreach(seed ${SEEDS})
  kt7sim_run("seed ${seed}" --world world --seed ${seed} --months 12 --dump year-${seed}.dump)
  file(STRINGS ${WORK}/year-${seed}.dump months REGEX "^month ")
  list(LENGTH months count)
  if(NOT count EQUAL 12)
    message(FATAL_ERROR "seed ${seed}: the dump holds ${count} months, not 12")
  endif()
endforeach()
