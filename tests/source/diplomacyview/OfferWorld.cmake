# The pending-offer world and its save (included; WORK, DATA, WORLDGEN,
# KT7SIM and PROPOSALS, the folder tests/data/proposals, set): the tiny
# world in WORK/world with Velmar allied to Tamsar, Ostra allied to
# Holmgard and Zanthir's vassal, Dravesh at war with Tamsar, Holmgard
# (rootbound, Tamsar's faith group) owning Sasasa and Zanthir Quenanvel.
# kt7sim plays the folder's orders for three days, Tamsar played and
# waiting: nine countries' offers stay open (a marriage, Dravesh's peace
# demand, an alliance, a trade agreement, access asked and offered,
# Velmar's call against Ostra, a loan, a province for sale). Then, by hand,
# Tamsar's bank loan and a second one, Braskar's, both of 90000, fall due the
# day after the save's date. Sets OFFER_SAVE to WORK/offers.kt7 and
# BANK_INTEREST to the bank loan's interest.
include(${CMAKE_CURRENT_LIST_DIR}/../main/TinyWorldCopy.cmake)
file(READ ${PROPOSALS}/relations.txt relations)
file(APPEND ${WORK}/world/history/diplomacy/relations.txt "${relations}")
file(COPY_FILE ${PROPOSALS}/war.txt "${WORK}/world/history/wars/59 - Dravesh against Tamsar again.txt")
foreach(entry "7 - Sasasa:HOL" "11 - Quenanvel:ZAN")
  string(REPLACE ":" ";" parts "${entry}")
  list(GET parts 0 province)
  list(GET parts 1 owner)
  file(READ "${WORK}/world/history/provinces/${province}.txt" text)
  file(WRITE "${WORK}/world/history/provinces/${province}.txt"
       "owner = \"${owner}\"\r\ncontroller = \"${owner}\"\r\nadd_core = \"${owner}\"\r\ncitysize = 1000.000\r\n${text}")
endforeach()
set(holmgard "${WORK}/world/history/countries/HOL - Holmgard.txt")
file(READ "${holmgard}" text)
string(REPLACE "religion = aurelic" "religion = rootbound" text "${text}")
file(WRITE "${holmgard}" "${text}")

execute_process(COMMAND ${KT7SIM} --world ${WORK}/world --seed 3 --plain --play TAM --answer wait
                        --orders ${PROPOSALS}/orders.txt --days 3 --save ${WORK}/played.kt7 --events ${WORK}/played.events
                RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT code EQUAL 0 OR NOT EXISTS ${WORK}/played.kt7)
  message(FATAL_ERROR "kt7sim (the offers' save) exited with ${code}\n${errors}")
endif()
foreach(offer "royal_marriage HOL" "requestpeace DRV" "allianceaction BRA" "tradeagreementaction MIR" "milaccess OST"
              "offermilaccess ORH" "callaction VEL" "offerloan KEL" "sellprov PAP")
  file(STRINGS ${WORK}/played.events sent REGEX " diplomacy ${offer} TAM 0")
  if(NOT sent)
    message(FATAL_ERROR "the offers' orders did not send \"${offer}\" to Tamsar")
  endif()
endforeach()
# The save's date is 1411.4.4; both loans fall due on 1411.4.5 (months and
# days from 0 in the save).
# (CMake reads the save's line ends as line feeds, which the game reads as
# well.) The bank loan's block, from its id to its end, becomes two loans of
# 90000 due that day, more than Tamsar holds.
file(READ ${WORK}/played.kt7 save)
set(bank_loan "loan={\n        id={\n            id=900001\n            type=4713\n        }\n        lender=\"---\"\n        interest=([0-9]+)\n[^}]*expiry_date={[^}]*}\n    }")
if(NOT save MATCHES "${bank_loan}")
  message(FATAL_ERROR "the save holds no bank loan of Tamsar's")
endif()
set(BANK_INTEREST ${CMAKE_MATCH_1})
set(due "amount=90000\n        expiry_date={\n            year=1411\n            month=3\n            day=4\n        }\n    }")
string(REGEX REPLACE "${bank_loan}"
       "loan={\n        id={\n            id=900001\n            type=4713\n        }\n        lender=\"---\"\n        interest=\\1\n        ${due}\n    loan={\n        id={\n            id=900002\n            type=4713\n        }\n        lender=\"BRA\"\n        interest=8\n        ${due}"
       save "${save}")
set(OFFER_SAVE ${WORK}/offers.kt7)
file(WRITE ${OFFER_SAVE} "${save}")
