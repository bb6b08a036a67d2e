# The computer campaign of seed 1 played MONTHS months by two processes, each
# in a working folder of its own with its own copy of DATA (below WORK):
# the saves, the event logs and the opponents' views are byte-identical.
include(${CMAKE_CURRENT_LIST_DIR}/../kt7sim/Kt7simSteps.cmake)
kt7sim_fresh_work()
set(base ${WORK})
foreach(run first second)
  set(WORK ${base}/${run})
  file(MAKE_DIRECTORY ${WORK})
  kt7sim_copy_world(world)
  kt7sim_run("${run} run" --world world --seed 1 --months ${MONTHS} --save campaign.kt7 --events campaign.events
             --ai-dump campaign.ai)
endforeach()
set(WORK ${base})
foreach(file campaign.kt7 campaign.events campaign.ai)
  kt7sim_same(first/${file} second/${file} "two processes playing ${MONTHS} months")
endforeach()
