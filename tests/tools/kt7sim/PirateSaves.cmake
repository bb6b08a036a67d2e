# The pirates across saves on the default world (seed 39), each run a
# process of its own on one copy of DATA in WORK. A privateer of VEL rises in
# VEL's province 2 through the sample province action's create_pirate = -1
# (PRIVATEER, run by kt7sim --script right after the set-up: the computer
# opponents never take that action) and puts to sea, and in a year the
# pirates put to sea in zones of their own:
# - the one-year save holds the privateer's sponsor and the recent zones;
# - that save read and written again before the game is entered gives the
#   same bytes, and so does a loaded and saved game loaded and saved again;
# - two processes loading it and running 12 months more save alike, and the
#   privateer and the recent zones are still there.
# (With the opponents' fleets at sea, a privateer of one ship that sails out
# falls in battle within two years, so the runs are that short.)
include(${CMAKE_CURRENT_LIST_DIR}/Kt7simSteps.cmake)
kt7sim_fresh_work()
kt7sim_copy_world(world)

function(pirates_run name)
  kt7sim_run("${name}" --world world ${ARGN})
endfunction()

# The save's privateer (a navy of PIR with VEL as its sponsor) and its
# recent zones (at least one).
function(pirates_held save)
  file(READ ${WORK}/${save} text)
  if(NOT text MATCHES "\nrecent_pirate_zones={\n    [0-9]+ ")
    message(FATAL_ERROR "${save} holds no recent pirate zones")
  endif()
  kt7sim_country_block("${text}" PIR rest)
  if(NOT rest MATCHES "\n    navy={\n[^}]*}\n        name=\"[^\"]*\"\n        sponsor=\"VEL\"\n")
    message(FATAL_ERROR "${save} holds no privateer of VEL")
  endif()
endfunction()

pirates_run("one year" --seed 39 --months 12 --script ${PRIVATEER} --out privateer.out --save y1)
file(READ ${WORK}/privateer.out raised)
if(NOT raised MATCHES "PRIVATEER_NAME at 2 ")
  message(FATAL_ERROR "the privateer did not rise:\n${raised}")
endif()
pirates_held(y1)

pirates_run("read and written again" --load y1 --months 0 --resave y1-read)
kt7sim_same(y1 y1-read "the one-year save read and written again")
pirates_run("load and save" --load y1 --months 0 --save y1-loaded)
pirates_run("load and save again" --load y1-loaded --months 0 --save y1-again)
kt7sim_same(y1-loaded y1-again "a loaded save written again")
pirates_held(y1-again)

pirates_run("12 months, first" --load y1 --seed 39 --months 12 --save y2a)
pirates_run("12 months, second" --load y1 --seed 39 --months 12 --save y2b)
kt7sim_same(y2a y2b "two processes running 12 months from the save")
pirates_held(y2a)
