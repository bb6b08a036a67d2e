# kt7sim over the pending-offer world's save (OfferWorld.cmake), Tamsar
# played for 64 days, once declining at once and once waiting: each of the
# nine open offers is declined once (at once: the first day; waiting: a
# month on, when the icons' time is up), the due bank loan is extended once
# (five years later, its interest up) and Braskar's loan refused once (at
# once, or after the two months the repay dialog gives); the same game when
# the opponents take one turn a frame.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/OfferWorld.cmake)
foreach(answer decline wait)
  execute_process(COMMAND ${KT7SIM} --world ${WORK}/world --load ${OFFER_SAVE} --seed 3 --plain --play TAM
                          --answer ${answer} --days 64 --events ${WORK}/${answer}.events --save ${WORK}/${answer}.kt7
                  RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE errors)
  if(NOT code EQUAL 0 OR NOT EXISTS ${WORK}/${answer}.kt7)
    message(FATAL_ERROR "kt7sim --answer ${answer} exited with ${code}\n${errors}")
  endif()
  # The opponents' turns spread over frames (one a frame) give the same
  # game: the player's answers never fall between their turns.
  execute_process(COMMAND ${KT7SIM} --world ${WORK}/world --load ${OFFER_SAVE} --seed 3 --plain --play TAM
                          --answer ${answer} --days 64 --ai-slice one --save ${WORK}/${answer}-sliced.kt7
                  RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE errors)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "kt7sim --answer ${answer} --ai-slice one exited with ${code}\n${errors}")
  endif()
  file(SHA256 ${WORK}/${answer}.kt7 whole)
  file(SHA256 ${WORK}/${answer}-sliced.kt7 sliced)
  if(NOT whole STREQUAL sliced)
    message(FATAL_ERROR "--answer ${answer}: one opponent a frame plays another game than all in one frame")
  endif()
  file(READ ${WORK}/${answer}.events events)
  if(answer STREQUAL "decline")
    set(offer_day "1411\\.4\\.5")
    set(refusal_day "1411\\.4\\.5")
  else()
    set(offer_day "1411\\.5\\.[0-9]+")
    set(refusal_day "1411\\.6\\.[0-9]+")
  endif()
  foreach(offer "royal_marriage HOL" "requestpeace DRV" "allianceaction BRA" "tradeagreementaction MIR"
                "milaccess OST" "offermilaccess ORH" "callaction VEL" "offerloan KEL" "sellprov PAP")
    string(REGEX MATCHALL "\n[0-9.]+ diplomacy ${offer} TAM 1[^\n]*" declined "\n${events}")
    list(LENGTH declined count)
    if(NOT count EQUAL 1 OR NOT declined MATCHES "^\n${offer_day} ")
      message(FATAL_ERROR "--answer ${answer}: \"${offer}\" declined ${count} times, not once on ${offer_day}: ${declined}")
    endif()
  endforeach()
  string(REGEX MATCHALL "\n[0-9.]+ message CANCELLOAN TAM BRA" refused "\n${events}")
  list(LENGTH refused count)
  if(NOT count EQUAL 1 OR NOT refused MATCHES "^\n${refusal_day} ")
    message(FATAL_ERROR "--answer ${answer}: Braskar's loan refused ${count} times, not once on ${refusal_day}")
  endif()
  file(READ ${WORK}/${answer}.kt7 save)
  string(REGEX REPLACE "[\r ]" "" save "${save}")
  if(save MATCHES "id=900002\n")
    message(FATAL_ERROR "--answer ${answer}: Braskar's refused loan is still held")
  endif()
  if(NOT save MATCHES "id=900001\ntype=4713\n}\nlender=\"---\"\ninterest=([0-9]+)\namount=90000\nexpiry_date={\nyear=1416\nmonth=3\nday=4\n}")
    message(FATAL_ERROR "--answer ${answer}: the bank loan is not extended once, to 1416.4.5")
  endif()
  if(NOT CMAKE_MATCH_1 GREATER BANK_INTEREST)
    message(FATAL_ERROR "--answer ${answer}: the extended loan's interest ${CMAKE_MATCH_1} is not above ${BANK_INTEREST}")
  endif()
endforeach()
