# The march of an army over three borders, its boarding, its fleet's sailing
# and its landing (ORDERS), played for a year from the tiny world's set-up
# save made here (seed 1) with the random log on: the lines the units'
# movement and attrition write to the Random channel match the golden
# GOLDEN (KT7SIM_WRITE_GOLDEN set: writes it instead), and the host ends
# ashore in 23. Tamsar is played (declining every offer): left to the
# computer, it goes to war with Braskar in the first days and its admiral
# and garrison take the host and the fleet elsewhere.
include(${CMAKE_CURRENT_LIST_DIR}/Kt7simSteps.cmake)
kt7sim_fresh_work()
kt7sim_tiny_world(tiny)
kt7sim_run("set-up save" --world tiny --seed 1 --months 0 --save march0.kt7)
kt7sim_run("the march" --world tiny --load march0.kt7 --seed 1 --orders ${ORDERS} --days 365 --random-log
           --debug-log march.log --save march.kt7 --play TAM --answer decline)
file(STRINGS ${WORK}/march.log lines REGEX "^Random\\[unit(movement|attrition):")
list(JOIN lines "\n" result)
kt7sim_golden("${result}\n" march "the march's random lines")
file(READ ${WORK}/march.kt7 save)
string(REPLACE "\r" "" save "${save}")
# (A leader's block may stand between the name and the location.)
if(NOT save MATCHES "name=\"Tamsari Host\"(\n[ ]*leader={[^}]*})?[^}]*\n[ ]*location=23\n")
  message(FATAL_ERROR "the Tamsari host did not land in 23")
endif()
