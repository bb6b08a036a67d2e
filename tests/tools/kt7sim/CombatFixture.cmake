# A sea battle or a siege of the tiny world, made here from its start:
# kt7sim plays the orders ORDERS with seed 1 for DAYS days and saves the
# combat KIND (naval_combat or siege_combat) under way in province LOCATION.
# With FIXTURE_PLAY, that country is played while the save is made,
# declining every offer, so its war outlasts the opponents' wish for peace.
# Then:
# - kt7game --headless loads that save and plays the country PLAY (one whose
#   side fought) to UNTIL (30 days on) with the random log: its Random
#   lines, the fight's end message to that country as the debug log shows
#   it (type, countries, province and fields), and the final save's blocks
#   of the combat row and of the province LOCATION's holder match the golden
#   GOLDEN (KT7SIM_WRITE_GOLDEN set: writes it instead); the fight must end
#   in those 30 days;
# - the save loaded and played three days gives a save still fighting there;
#   that save loaded by two processes and played 30 days gives one save, and
#   read and written again it is byte-identical.
include(${CMAKE_CURRENT_LIST_DIR}/Kt7simSteps.cmake)
kt7sim_fresh_work()
kt7sim_tiny_world(tiny)

set(fight "${KIND}={\r?\n[ \t]*location=${LOCATION}\r?\n")
set(fixture_player)
if(DEFINED FIXTURE_PLAY)
  set(fixture_player --play ${FIXTURE_PLAY} --answer decline)
endif()
kt7sim_run("fixture" --world tiny --seed 1 --orders ${ORDERS} --days ${DAYS} --save fixture.kt7 ${fixture_player})
file(READ ${WORK}/fixture.kt7 fixture)
if(NOT fixture MATCHES "${fight}")
  message(FATAL_ERROR "the fixture holds no ${KIND} in ${LOCATION}")
endif()
# Only the fixture's own siege storms.
if(DEFINED ASSAULT AND NOT fixture MATCHES "assault=yes")
  message(FATAL_ERROR "the fixture's siege is not storming")
endif()

kt7sim_headless_random(tiny fixture.kt7 ${UNTIL} result --play ${PLAY})
file(STRINGS ${WORK}/headless.log told REGEX "^Application debug\\[headlessgame:1\\]: Message (NAVALBATTLEOVER|SIEGEOVER) ")
if(NOT told)
  message(FATAL_ERROR "${PLAY} was told of no end of the fight by ${UNTIL}")
endif()
list(JOIN told "\n" told)
string(APPEND result "\n--- the end message\n${told}")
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
kt7sim_golden("${result}" fixture "the fight's random lines, combat row or holder")

kt7sim_played_on_alike(tiny fixture.kt7 "${fight}" "${KIND} in ${LOCATION}")
if(DEFINED ASSAULT)
  file(READ ${WORK}/day3.kt7 day3)
  if(NOT day3 MATCHES "assault=yes")
    message(FATAL_ERROR "the day-three save's siege is not storming")
  endif()
endif()
# (Played as it was made: the save holds its player.)
kt7sim_run("fixture written again" --world tiny --load fixture.kt7 --seed 1 --months 0 --resave again.kt7
           ${fixture_player})
kt7sim_same(fixture.kt7 again.kt7 "the fixture read and written again")
