# Fifty years of the default world played as VEL (seed 9), two processes on
# one copy of DATA in WORK: kt7sim checks the world's own processes every
# month (no war past ten years, the pirates' navy at most one fleet past its
# limit, at most eight lucky countries with land under random luck) and ends
# with an error on a fault; both runs must write the same save byte for byte,
# the sample event that renames the played country must have taken the
# player along to ZAN, and the pirates and the natives must hold units.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(COPY ${DATA}/ DESTINATION ${WORK}/world
     PATTERN "logs" EXCLUDE PATTERN "cache" EXCLUDE PATTERN "kt7game.lock" EXCLUDE PATTERN "settings.txt*" EXCLUDE
     PATTERN "save games" EXCLUDE)

foreach(run first second)
  execute_process(COMMAND ${KT7SIM} --world world --play VEL --seed 9 --months 600 --save ${run}.kt7
                  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE errors)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "kt7sim (${run}) exited with ${code}\n${errors}")
  endif()
endforeach()

file(READ ${WORK}/first.kt7 one)
file(READ ${WORK}/second.kt7 two)
if(one STREQUAL "")
  message(FATAL_ERROR "kt7sim wrote an empty save")
endif()
if(NOT one STREQUAL two)
  message(FATAL_ERROR "two processes playing fifty years saved differently")
endif()
if(NOT one MATCHES "\nplayer=\"ZAN\"")
  message(FATAL_ERROR "the player did not follow the played country to ZAN")
endif()

# The world's own processes ran: the pirates put to sea (their technology
# group starts them with blockades) and the natives rose against settlers;
# both keep their units to the end, for nothing fights them yet.
function(country_block tag out)
  string(FIND "${one}" "\n${tag}={" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the save has no ${tag} block")
  endif()
  string(SUBSTRING "${one}" ${at} -1 rest)
  string(SUBSTRING "${rest}" 1 -1 after)
  string(REGEX MATCH "\n[A-Z][A-Z][A-Z]={" next "${after}")
  if(next)
    string(FIND "${after}" "${next}" end)
    string(SUBSTRING "${rest}" 0 ${end} rest)
  endif()
  set(${out} "${rest}" PARENT_SCOPE)
endfunction()
country_block(PIR pirates)
if(NOT pirates MATCHES "\n[ \t]*navy={")
  message(FATAL_ERROR "no pirate fleet put to sea in fifty years")
endif()
country_block(NAT natives)
if(NOT natives MATCHES "\n[ \t]*army={")
  message(FATAL_ERROR "the natives never rose in fifty years")
endif()
