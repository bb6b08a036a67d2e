# kt7sim over the pending-offer world's save (OfferWorld.cmake), Tamsar
# played for 400 days accepting every offer, with the simulation's own
# additions and without them: the opponents' turns one a frame, all in one
# frame and spread by a slice of half a millisecond of wall time (however
# the machine's speed splits them) play the same game, byte for byte. The
# player's answers, the due loans' dialogs and the offers reaching it never
# fall among the opponents' turns.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/OfferWorld.cmake)
foreach(mode plain full)
  set(plain)
  if(mode STREQUAL "plain")
    set(plain --plain)
  endif()
  foreach(slice one unlimited 0.0005)
    execute_process(COMMAND ${KT7SIM} --world ${WORK}/world --load ${OFFER_SAVE} --seed 3 ${plain} --play TAM
                            --answer accept --days 400 --ai-slice ${slice} --save ${WORK}/${mode}-${slice}.kt7
                            --events ${WORK}/${mode}-${slice}.events
                    RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE errors)
    if(NOT code EQUAL 0 OR NOT EXISTS ${WORK}/${mode}-${slice}.kt7)
      message(FATAL_ERROR "kt7sim ${plain} --ai-slice ${slice} exited with ${code}\n${errors}")
    endif()
  endforeach()
  # The player did answer: accepted offers are in the game it played.
  file(STRINGS ${WORK}/${mode}-one.events accepted REGEX " diplomacy [a-z_]+ [A-Z]+ TAM 2$")
  if(NOT accepted)
    message(FATAL_ERROR "${mode}: Tamsar accepted no offer")
  endif()
  foreach(slice unlimited 0.0005)
    foreach(kind kt7 events)
      file(SHA256 ${WORK}/${mode}-one.${kind} one)
      file(SHA256 ${WORK}/${mode}-${slice}.${kind} other)
      if(NOT one STREQUAL other)
        message(FATAL_ERROR "${mode}: the ${kind} file with one opponent a frame differs from the slice ${slice}'s")
      endif()
    endforeach()
  endforeach()
endforeach()
file(REMOVE_RECURSE ${WORK})
