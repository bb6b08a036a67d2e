# The default world played MONTHS months (seed 5) three times over one copy
# of DATA in WORK, the opponents' turns falling into frames one opponent a
# frame, all at once and by the game's 0.02-second slice: the three saves and
# the three opponents' views (--ai-dump) must be byte-identical, since what
# the opponents post waits in the outbox until the day's last one is done.
include(${CMAKE_CURRENT_LIST_DIR}/Kt7simSteps.cmake)
kt7sim_fresh_work()
kt7sim_copy_world(world)
foreach(slice one unlimited 0.02)
  kt7sim_run("slice ${slice}" --world world --months ${MONTHS} --seed 5 --ai-slice ${slice} --save ${slice}.save
             --ai-dump ${slice}.ai)
endforeach()
foreach(slice unlimited 0.02)
  kt7sim_same(one.save ${slice}.save "the saves with one opponent a frame and with the slice ${slice}")
  kt7sim_same(one.ai ${slice}.ai "the opponents' views with one opponent a frame and with the slice ${slice}")
endforeach()
