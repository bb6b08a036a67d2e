# The start of a new game saved and read back, each run a process of its
# own, on one copy of DATA with the tiny generated world in WORK: the set-up
# of seed 1 saved without a month, loaded and saved without a month (the
# game settles a loaded game once as it enters it: it refills the
# mercenary pools the set-up left short), then loaded and saved again,
# gives the same bytes; a month played by MIR and saved is read and
# written again (--resave, no --play) as the same bytes, its player and
# human country kept; and two processes setting up the default world give
# the same set-up dump.
include(${CMAKE_CURRENT_LIST_DIR}/Kt7simSteps.cmake)
kt7sim_fresh_work()
kt7sim_copy_world(tiny)
kt7sim_copy_world(world)

function(setup_run name)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${WORK} RESULT_VARIABLE code ERROR_VARIABLE errors OUTPUT_QUIET)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "${name} exited with ${code}\n${errors}")
  endif()
endfunction()

setup_run("worldgen" ${WORLDGEN} --size tiny --out ${WORK}/tiny)
setup_run("tiny set-up" ${KT7SIM} --world tiny --seed 1 --months 0 --dump tiny.dump --save tiny.save)
setup_run("tiny load and save" ${KT7SIM} --world tiny --load tiny.save --months 0 --save tiny.loaded)
setup_run("tiny load and save again" ${KT7SIM} --world tiny --load tiny.loaded --months 0 --save tiny.again)
kt7sim_same(tiny.loaded tiny.again "the set-up's save read and written again")

setup_run("tiny month played" ${KT7SIM} --world tiny --seed 1 --months 1 --play MIR --save played.kt7)
setup_run("tiny month resaved" ${KT7SIM} --world tiny --load played.kt7 --months 0 --resave resaved.kt7)
kt7sim_holds(played.kt7 "the played month's save" "\nplayer=\"MIR\"" "\n    human=yes")
kt7sim_same(played.kt7 resaved.kt7 "the played month's save read and written again")

setup_run("first set-up" ${KT7SIM} --world world --seed 5 --months 0 --dump first.dump)
setup_run("second set-up" ${KT7SIM} --world world --seed 5 --months 0 --dump second.dump)
kt7sim_same(first.dump second.dump "two processes setting up the default world")
