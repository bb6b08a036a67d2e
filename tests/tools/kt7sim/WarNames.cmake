# Ten years of seed 5 over one copy of DATA in WORK (the history's wars, the
# rebels' risings, and ORDERS: fleets detached and merged, then two
# succession wars), played by two processes: the same event log and save.
# - three months in (Holm played), the Holmish fleet has taken back the ship
#   it left (no fleet 412) and the squadron's blockading ship sails as fleet
#   413;
# - the event log tells the wars begun with their names, and each 1 January
#   the leaders' scores; the names of the war lines are the golden GOLDEN;
# - no war name in the save or the log keeps an unfilled $ORDER$;
# - the save loaded and written again, twice: the last two are identical,
#   and the loads log no Error line.
include(${CMAKE_CURRENT_LIST_DIR}/Kt7simSteps.cmake)
kt7sim_fresh_work()
kt7sim_copy_world(world)
# Holm played: left to the computer, its admiral gathers the Holmish ships
# into fleets of its own making and takes the lone blockading ship back in.
kt7sim_run("three months" --world world --seed 5 --orders ${ORDERS} --months 3 --save early.save --play HOL)
file(READ ${WORK}/early.save early)
foreach(fleet 347 349 413)
  if(NOT early MATCHES "navy={[\r\n\t ]+id={[\r\n\t ]+id=${fleet}[\r\n]")
    message(FATAL_ERROR "three months in, fleet ${fleet} is missing")
  endif()
endforeach()
if(early MATCHES "navy={[\r\n\t ]+id={[\r\n\t ]+id=412[\r\n]")
  message(FATAL_ERROR "the detached ship's fleet 412 was not merged back")
endif()
foreach(run first second)
  kt7sim_run("${run} run" --world world --seed 5 --orders ${ORDERS} --months 120 --events ${run}.events --save ${run}.save)
endforeach()
kt7sim_same(first.events second.events "two processes playing ten years of wars (event logs)")
kt7sim_same(first.save second.save "two processes playing ten years of wars (saves)")

file(STRINGS ${WORK}/first.events starts REGEX "^[-0-9.]+ war start \"[^\"]+\" [A-Z]")
file(STRINGS ${WORK}/first.events scores REGEX "^[-0-9.]+1\\.1 war score \"[^\"]+\" [A-Z]+ [A-Z]+ -?[0-9]+ -?[0-9]+$")
if(NOT starts)
  message(FATAL_ERROR "the event log tells no war begun with its name")
endif()
if(NOT scores)
  message(FATAL_ERROR "the event log tells no war's scores on 1 January")
endif()
file(READ ${WORK}/first.events events)
file(READ ${WORK}/first.save save)
string(FIND "${events}${save}" "$ORDER$" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "a war name keeps an unfilled $ORDER$")
endif()
file(STRINGS ${WORK}/first.events lines REGEX "^[-0-9.]+ war (start|join|leave|end) ")
list(JOIN lines "\n" joined)
kt7sim_golden("${joined}\n" war-names "the ten years' war lines")

file(REMOVE ${WORK}/world/logs/error.log)
kt7sim_run("load and save" --world world --load first.save --months 0 --save again.save)
kt7sim_run("load and save again" --world world --load again.save --months 0 --save third.save)
kt7sim_same(again.save third.save "a save with named wars loaded and written again")
if(EXISTS ${WORK}/world/logs/error.log)
  file(READ ${WORK}/world/logs/error.log errors)
  if(NOT errors STREQUAL "")
    message(FATAL_ERROR "loading a save with wars logged errors:\n${errors}")
  endif()
endif()
