# Fifty years of the default world played as VEL (seed 9), two processes on
# one copy of DATA in WORK: kt7sim checks the world's own processes every
# month (no war past ten years, the pirates' navy at most one fleet past its
# limit, at most eight lucky countries with land under random luck) and ends
# with an error on a fault; both runs must write the same save byte for byte,
# the sample event that renames the played country must have taken the
# player along to ZAN, and the pirates must hold units.
include(${CMAKE_CURRENT_LIST_DIR}/Kt7simSteps.cmake)
kt7sim_fresh_work()
kt7sim_copy_world(world)

foreach(run first second)
  kt7sim_run(${run} --world world --play VEL --seed 9 --months 600 --save ${run}.kt7)
endforeach()
kt7sim_same(first.kt7 second.kt7 "two processes playing fifty years")
file(READ ${WORK}/first.kt7 one)
if(NOT one MATCHES "\nplayer=\"ZAN\"")
  message(FATAL_ERROR "the player did not follow the played country to ZAN")
endif()

# The world's own processes ran: the pirates put to sea (their technology
# group starts them with blockades) and keep their fleets to the end. Natives
# that rise against settlers disband the next day while nothing fights them
# (an idle natives' army goes in the units' day), so their armies are not in
# the save; the units' day tests hold that rule.
function(country_block tag out)
  kt7sim_country_block("${one}" ${tag} block)
  set(${out} "${block}" PARENT_SCOPE)
endfunction()
country_block(PIR pirates)
if(NOT pirates MATCHES "\n[ \t]*navy={")
  message(FATAL_ERROR "no pirate fleet put to sea in fifty years")
endif()
