# A land battle of the tiny world's border war, made here from its start:
# kt7sim plays the orders ORDERS (the Orrhenic host marching on the
# Mirovian capital, Haae) with seed 1 for 55 days and saves the battle under way
# (land1). Then:
# - kt7game --headless loads land1 and plays 30 days with the random log:
#   its Random lines and the war's new battle entry in the final save match
#   the golden GOLDEN (KT7SIM_WRITE_GOLDEN set: writes it instead);
# - land1 loaded and played three days gives a save still in battle; that
#   save loaded by two processes and played 30 days gives one save, and
#   read and written again it is byte-identical.
include(${CMAKE_CURRENT_LIST_DIR}/Kt7simSteps.cmake)
kt7sim_fresh_work()
kt7sim_tiny_world(tiny)

kt7sim_run("land1" --world tiny --seed 1 --orders ${ORDERS} --days 55 --save land1.kt7)
file(READ ${WORK}/land1.kt7 land1)
if(NOT land1 MATCHES "land_combat={\r?\n[ \t]*location=18\r?\n")
  message(FATAL_ERROR "land1 holds no battle in Haae (18)")
endif()

execute_process(COMMAND ${KT7GAME} --headless --world ${WORK}/tiny --load ${WORK}/land1.kt7 --seed 1 --until 1411.6.25
                        --random-log --debug-log ${WORK}/land1.log --save ${WORK}/final.kt7
                WORKING_DIRECTORY ${WORK} RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "kt7game exited with ${code}\n${errors}")
endif()
file(STRINGS ${WORK}/land1.log random REGEX "^Random\\[")
list(JOIN random "\n" result)
# The war's last entry: the battle fought in Haae.
file(READ ${WORK}/final.kt7 final)
string(REPLACE "\r" "" final "${final}")
string(FIND "${final}" "name=\"The Border War of Orrhenland against Mirovia\"" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the final save holds no border war")
endif()
string(SUBSTRING "${final}" ${at} -1 war)
string(FIND "${war}" "\n    attacker=\"ORH\"" end)
string(SUBSTRING "${war}" 0 ${end} war)
string(FIND "${war}" "battle={" entry REVERSE)
if(entry EQUAL -1)
  message(FATAL_ERROR "the border war records no battle")
endif()
string(SUBSTRING "${war}" ${entry} -1 battle)
string(APPEND result "\n--- the war's battle\n${battle}\n")
file(WRITE ${WORK}/land1.out "${result}")
if(DEFINED ENV{KT7SIM_WRITE_GOLDEN})
  file(COPY_FILE ${WORK}/land1.out ${GOLDEN})
endif()
file(READ ${GOLDEN} golden)
if(NOT result STREQUAL golden)
  message(FATAL_ERROR "the land battle's random lines or battle entry differ from ${GOLDEN} (see ${WORK}/land1.out)")
endif()

kt7sim_run("day three" --world tiny --load land1.kt7 --seed 1 --days 3 --save day3.kt7)
file(READ ${WORK}/day3.kt7 day3)
if(NOT day3 MATCHES "land_combat={")
  message(FATAL_ERROR "the day-three save holds no battle")
endif()
foreach(run first second)
  kt7sim_run("${run} from day three" --world tiny --load day3.kt7 --seed 1 --days 30 --save ${run}.kt7)
endforeach()
kt7sim_same(first.kt7 second.kt7 "two processes playing on from the battle's day-three save")
kt7sim_run("day three written again" --world tiny --load day3.kt7 --seed 1 --months 0 --resave day3again.kt7)
kt7sim_same(day3.kt7 day3again.kt7 "the battle's day-three save read and written again")
