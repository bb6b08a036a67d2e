# Runs kt7sim's condition text cases CASES on a copy of the default world DATA
# in WORK right after the set-up of seed 1 and compares the results and
# condition trees with the golden GOLDEN byte for byte (KT7SIM_WRITE_GOLDEN
# set: writes it instead). The copy gains a region without provinces,
# "hollowland", which the default world does not have, and, with
# BUILDING_GOOD set, a building named like that trade good, so that the
# name counts buildings, as a building's name comes before a good's.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(COPY ${DATA}/ DESTINATION ${WORK}/world
     PATTERN "logs" EXCLUDE PATTERN "cache" EXCLUDE PATTERN "kt7game.lock" EXCLUDE PATTERN "flagfiles.*" EXCLUDE PATTERN "settings.txt*" EXCLUDE)
file(APPEND ${WORK}/world/map/region.txt "hollowland = {\r\n}\r\n")
if(DEFINED BUILDING_GOOD)
  file(APPEND ${WORK}/world/common/buildings.txt "\r\n${BUILDING_GOOD} = {\r\n\tcost = 100\r\n\ttime = 12\r\n}\r\n")
endif()
execute_process(COMMAND ${KT7SIM} --world ${WORK}/world --months 0 --seed 1 --script ${CASES} --out ${WORK}/texts.out
                RESULT_VARIABLE code ERROR_VARIABLE errors)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "kt7sim --script exited with ${code}\n${errors}")
endif()
if(DEFINED ENV{KT7SIM_WRITE_GOLDEN})
  file(COPY_FILE ${WORK}/texts.out ${GOLDEN})
endif()
file(READ ${WORK}/texts.out written HEX)
file(READ ${GOLDEN} golden HEX)
if(NOT written STREQUAL golden)
  message(FATAL_ERROR "kt7sim --script wrote other condition texts than ${GOLDEN}")
endif()
