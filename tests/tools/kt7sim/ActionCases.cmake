# Runs kt7sim's KIND action cases BLOCKS (KIND: province or country) on a
# copy of the default world DATA in WORK right after the set-up of seed 1 and
# saves the game:
# - two processes write the same results, and those match the golden GOLDEN
#   (KT7SIM_WRITE_GOLDEN set: writes it instead);
# - the save read and written again before the game is entered is
#   byte-identical; loaded and saved, and that save loaded and saved again:
#   the last two are byte-identical (entering a loaded game settles it once);
# - two processes loading the save and running one more year write
#   identical saves.
include(${CMAKE_CURRENT_LIST_DIR}/Kt7simSteps.cmake)
kt7sim_fresh_work()
kt7sim_copy_world(world)

foreach(run first second)
  kt7sim_run("cases, ${run} run" --world world --months 0 --seed 1 --script ${BLOCKS}
                       --out ${run}.out --save ${run}.save)
endforeach()
kt7sim_same(first.out second.out "two processes running the cases")
kt7sim_same(first.save second.save "two processes saving after the cases")
if(DEFINED ENV{KT7SIM_WRITE_GOLDEN})
  file(COPY_FILE ${WORK}/first.out ${GOLDEN})
endif()
file(READ ${WORK}/first.out results)
file(READ ${GOLDEN} golden)
if(NOT results STREQUAL golden)
  message(FATAL_ERROR "kt7sim --script wrote other ${KIND} action results than ${GOLDEN}")
endif()

# The save read and written again before the game is entered: the same bytes.
kt7sim_run("read and written again" --world world --load first.save --months 0 --resave reread.save)
kt7sim_same(first.save reread.save "the save read and written again")

kt7sim_run("load and save" --world world --load first.save --months 0 --save loaded)
kt7sim_run("load and save again" --world world --load loaded --months 0 --save loaded-again)
# Entering a loaded game refills every mercenary pool that is not full
# (thirty draws, each may add an offer; a country released by the country
# cases starts with an empty one), so such a pool grows on each entry: both
# kinds compare the rest.
kt7sim_same(loaded loaded-again "a loaded save written again" "[ \t]*mercenary={[^{}]*}[\r\n]*")

kt7sim_run("a year, first" --world world --load first.save --seed 1 --months 12 --save year-a)
kt7sim_run("a year, second" --world world --load first.save --seed 1 --months 12 --save year-b)
kt7sim_same(year-a year-b "two processes running a year from the save")
