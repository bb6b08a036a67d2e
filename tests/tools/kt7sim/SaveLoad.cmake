# Saves and loads of kt7sim on one copy of DATA in WORK, each run a process
# of its own (every run checks the trade, the constructions and the units
# every month and fails on a broken check). A save is the game state's: it
# holds no world folder (every load names it) and no random stream (a loaded
# run's comes from its --seed).
# - ten years of seed 7 saved by two processes: the saves are byte-identical;
#   the first five years of the ten-year run are the five-year run;
# - five years of seed 7 saved, then loaded and saved without a day between,
#   and that save loaded and saved again: all three are byte-identical
#   (entering a loaded game keeps what the save holds, the goods of the
#   provinces nobody owns among it); read and written again without
#   entering it, it is the saved bytes;
# - two processes loading the five-year save and running one more year with
#   seed 7 give identical dumps and saves; seed 8 gives another save;
# - the event log of 25 years of seed 3 starts that of fifty years, and two
#   processes loading the 25-year save write the same log.
include(${CMAKE_CURRENT_LIST_DIR}/Kt7simSteps.cmake)
kt7sim_fresh_work()
kt7sim_copy_world(world)

kt7sim_run("ten years" --world world --seed 7 --months 120 --save y10a --dump d120)
kt7sim_run("ten years again" --world world --seed 7 --months 120 --save y10b)
kt7sim_same(y10a y10b "two processes running ten years")

kt7sim_run("five years" --world world --seed 7 --months 60 --save y5 --dump d60)
# Read and written again before the game is entered: the same bytes, every
# country's computed strategy as it was saved (a load recounts nothing).
kt7sim_run("read and written again" --world world --load y5 --months 0 --resave y5r)
kt7sim_same(y5 y5r "the five-year save read and written again")
kt7sim_run("load and save" --world world --load y5 --months 0 --save y5b)
kt7sim_run("load and save again" --world world --load y5b --months 0 --save y5c)
kt7sim_same(y5 y5b "the five-year save loaded and saved without a day between")
kt7sim_same(y5b y5c "a loaded save written again")

# Every kind of construction and the drawn ids are in the saves (which
# constructions run on a given day follows the stream: the five-year or the
# ten-year save), and the stream is not.
file(READ ${WORK}/y5 save)
file(READ ${WORK}/y10a ten)
foreach(key "military_construction=" "unit=" "regiment=" "army=" "id=")
  string(FIND "${save}${ten}" "${key}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "neither the five-year nor the ten-year save holds ${key}")
  endif()
endforeach()
foreach(key "\nseed=" "\ncount=" "\nworld=")
  string(FIND "${save}" "${key}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "the five-year save holds a row ${key}")
  endif()
endforeach()

kt7sim_run("first load" --world world --load y5 --seed 7 --months 12 --dump a --save y6a)
kt7sim_run("second load" --world world --load y5 --seed 7 --months 12 --dump b --save y6b)
kt7sim_same(a b "two processes loading one save")
kt7sim_same(y6a y6b "the saves of two processes loading one save")
kt7sim_run("load with another seed" --world world --load y5 --seed 8 --months 12 --save y6c)
file(READ ${WORK}/y6a one)
file(READ ${WORK}/y6c other)
if(one STREQUAL other)
  message(FATAL_ERROR "a loaded run with seed 8 saved what seed 7 saved: the stream is not the seed's")
endif()

# The first five years of the ten-year run: the five-year run's lines.
file(READ ${WORK}/d60 head)
file(READ ${WORK}/d120 whole)
string(LENGTH "${head}" headLength)
string(SUBSTRING "${whole}" 0 ${headLength} prefix)
if(NOT prefix STREQUAL head)
  message(FATAL_ERROR "the first five years of the ten-year run differ from the five-year run")
endif()

# The event logs of 25 years of seed 3 saved and of fifty years: the first
# without its last line (the run's end) starts the second; two processes
# loading the save write the same log. (A loaded run does not continue the
# fifty-year log: its stream starts afresh from its seed.)
kt7sim_run("25 years" --world world --seed 3 --months 300 --save y25 --events e300)
kt7sim_run("50 years" --world world --seed 3 --months 600 --events e600)
kt7sim_run("first log load" --world world --load y25 --seed 3 --months 300 --events ea)
kt7sim_run("second log load" --world world --load y25 --seed 3 --months 300 --events eb)
kt7sim_same(ea eb "two processes loading one save (event logs)")
file(READ ${WORK}/e300 head)
string(REGEX REPLACE "[^\n]*\n$" "" head "${head}")
string(LENGTH "${head}" headLength)
file(READ ${WORK}/e600 whole)
string(SUBSTRING "${whole}" 0 ${headLength} prefix)
if(NOT prefix STREQUAL head)
  message(FATAL_ERROR "the 25-year event log does not start the fifty-year one")
endif()
