# A land battle of the tiny world's border war, made here from its start:
# kt7sim plays the orders ORDERS (the Orrhenic host marching on the
# Mirovian capital, Haae) with seed 1 for 95 days and saves the battle under way
# (land1). Orrhenland is played, so that its host goes where the orders send
# it: left to the computer, it stays home before the stronger Mirovian host,
# or breaks the battle off. Every run from land1 plays it too. Then:
# - kt7game --headless loads land1 and plays 30 days with the random log:
#   its Random lines and the war's new battle entry in the final save match
#   the golden GOLDEN (KT7SIM_WRITE_GOLDEN set: writes it instead);
# - land1 loaded and played three days gives a save still in battle; that
#   save loaded by two processes and played 30 days gives one save, and
#   read and written again it is byte-identical.
include(${CMAKE_CURRENT_LIST_DIR}/Kt7simSteps.cmake)
kt7sim_fresh_work()
kt7sim_tiny_world(tiny)

kt7sim_run("land1" --world tiny --seed 1 --orders ${ORDERS} --days 95 --save land1.kt7 --play ORH)
file(READ ${WORK}/land1.kt7 land1)
if(NOT land1 MATCHES "land_combat={\r?\n[ \t]*location=18\r?\n")
  message(FATAL_ERROR "land1 holds no battle in Haae (18)")
endif()

kt7sim_headless_random(tiny land1.kt7 1411.8.4 result --play ORH)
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
kt7sim_golden("${result}" land1 "the land battle's random lines or battle entry")

kt7sim_played_on_alike(tiny land1.kt7 "land_combat={" battle --play ORH)
