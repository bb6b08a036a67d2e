# Runs kt7sim twice, as two processes, for twenty-five years of seed 3 over
# one copy of DATA in WORK (the second run finds the map caches the first one
# wrote); each run checks the trade every month and fails on a broken check,
# and the two dumps and the two event logs must be byte-identical.
include(${CMAKE_CURRENT_LIST_DIR}/Kt7simSteps.cmake)
kt7sim_fresh_work()
kt7sim_copy_world(world)
foreach(run first second)
  kt7sim_run("${run} run" --world world --months 300 --seed 3 --dump ${run}.dump --events ${run}.events)
endforeach()
kt7sim_same(first.dump second.dump "the two kt7sim dumps of the default world")
kt7sim_same(first.events second.events "the two kt7sim event logs of the default world")
