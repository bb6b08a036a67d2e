# A sea battle or a siege of the tiny world, made here from its start:
# kt7sim plays the orders ORDERS with seed 1 for DAYS days and saves the
# combat KIND (naval_combat or siege_combat) under way in province LOCATION.
# Then:
# - kt7game --headless loads that save and plays to UNTIL (30 days on) with
#   the random log: its Random lines and the final save's blocks of the
#   combat row and of the province LOCATION's holder match the golden GOLDEN
#   (KT7SIM_WRITE_GOLDEN set: writes it instead). kt7game --headless plays no
#   local country, so no end message is posted: the row and the holder tell
#   how the fight went;
# - the save loaded and played three days gives a save still fighting there;
#   that save loaded by two processes and played 30 days gives one save, and
#   read and written again it is byte-identical.
include(${CMAKE_CURRENT_LIST_DIR}/Kt7simSteps.cmake)
kt7sim_fresh_work()
kt7sim_tiny_world(tiny)

set(fight "${KIND}={\r?\n[ \t]*location=${LOCATION}\r?\n")
kt7sim_run("fixture" --world tiny --seed 1 --orders ${ORDERS} --days ${DAYS} --save fixture.kt7)
file(READ ${WORK}/fixture.kt7 fixture)
if(NOT fixture MATCHES "${fight}")
  message(FATAL_ERROR "the fixture holds no ${KIND} in ${LOCATION}")
endif()
# Only the fixture's own siege storms.
if(DEFINED ASSAULT AND NOT fixture MATCHES "assault=yes")
  message(FATAL_ERROR "the fixture's siege is not storming")
endif()

execute_process(COMMAND ${KT7GAME} --headless --world ${WORK}/tiny --load ${WORK}/fixture.kt7 --seed 1 --until ${UNTIL}
                        --random-log --debug-log ${WORK}/fixture.log --save ${WORK}/final.kt7
                WORKING_DIRECTORY ${WORK} RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "kt7game exited with ${code}\n${errors}")
endif()
file(STRINGS ${WORK}/fixture.log random REGEX "^Random\\[")
list(JOIN random "\n" result)
file(READ ${WORK}/final.kt7 final)
string(REPLACE "\r" "" final "${final}")
string(FIND "${final}" "\ncombat={" at)
if(at EQUAL -1)
  set(row "(none)")
else()
  string(SUBSTRING "${final}" ${at} -1 row)
  string(FIND "${row}" "\n}" end)
  math(EXPR end "${end} + 2")
  string(SUBSTRING "${row}" 0 ${end} row)
endif()
string(APPEND result "\n--- the combat row${row}\n")
string(FIND "${final}" "\n${LOCATION}={\n" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the final save has no province ${LOCATION}")
endif()
string(SUBSTRING "${final}" ${at} -1 province)
string(REGEX MATCH "\n    controller=\"[A-Z]*\"" holder "${province}")
string(APPEND result "--- province ${LOCATION}'s holder${holder}\n")
file(WRITE ${WORK}/fixture.out "${result}")
if(DEFINED ENV{KT7SIM_WRITE_GOLDEN})
  file(COPY_FILE ${WORK}/fixture.out ${GOLDEN})
endif()
file(READ ${GOLDEN} golden)
if(NOT result STREQUAL golden)
  message(FATAL_ERROR "the fight's random lines, combat row or holder differ from ${GOLDEN} (see ${WORK}/fixture.out)")
endif()

kt7sim_run("day three" --world tiny --load fixture.kt7 --seed 1 --days 3 --save day3.kt7)
file(READ ${WORK}/day3.kt7 day3)
if(NOT day3 MATCHES "${fight}")
  message(FATAL_ERROR "the day-three save holds no ${KIND} in ${LOCATION}")
endif()
if(DEFINED ASSAULT AND NOT day3 MATCHES "assault=yes")
  message(FATAL_ERROR "the day-three save's siege is not storming")
endif()
foreach(run first second)
  kt7sim_run("${run} from day three" --world tiny --load day3.kt7 --seed 1 --days 30 --save ${run}.kt7)
endforeach()
kt7sim_same(first.kt7 second.kt7 "two processes playing on from the day-three save")
kt7sim_run("day three written again" --world tiny --load day3.kt7 --seed 1 --months 0 --resave day3again.kt7)
kt7sim_same(day3.kt7 day3again.kt7 "the day-three save read and written again")
kt7sim_run("fixture written again" --world tiny --load fixture.kt7 --seed 1 --months 0 --resave again.kt7)
kt7sim_same(fixture.kt7 again.kt7 "the fixture read and written again")
