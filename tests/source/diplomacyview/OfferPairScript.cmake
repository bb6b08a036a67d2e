# The pending-offer world's save (OfferWorld.cmake) played by two kt7sim
# processes over loopback, both on Tamsar and both declining
# (tests/tools/kt7sim/OneCountryTwoMachines.sh): the first player seated
# answers the offers, the due bank loan is extended once.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/OfferWorld.cmake)
execute_process(COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/../../tools/kt7sim/OneCountryTwoMachines.sh ${KT7SIM} ${WORK}/world
                        ${OFFER_SAVE} ${WORK}/pair 8
                RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the two machines on one country failed (${code})\n${output}\n${errors}")
endif()
message(STATUS "${output}")
