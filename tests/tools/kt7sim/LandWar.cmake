# The computer opponents wage land war. Fixtures, made here with seed 1
# (invade with seed 2):
# - war2 (the tiny world): Tamsar declares war on its neighbour Braskar
#   (WAR2_ORDERS); the save gets a fort in Braskar's one province, Selmar
#   (1), so that it must be besieged and may be stormed;
# - invade (the default world): Velmar, at war with Ostra from the start,
#   splits eight regiments off its host and orders them into the Ostran
#   capital, Venlun (125) (INVADE_ORDERS); Velmar is played, declining every
#   offer, so that its army keeps the order instead of its opponent's plans.
#   The save is made 300 days in, the army on the march near the border;
# - rebels (the default world): its own rising of the start, the Salt Tax
#   Rising, holding Lunvolun (1) with its army beside Velmar's capital area.
# Each fixture is loaded and played 180 days twice (war2 with seed 3, the
# others with seed 1), with the event log, the opponents' view and the save:
# the two runs give the same bytes. war2:
# Tamsar draws a front on the border, besieges and storms Selmar and
# occupies it; invade: the Velmaric army takes Ostran land, and Ostra makes
# a big army plan, first shown in a month after that; rebels:
# Velmar gathers a big army and takes Lunvolun back from the rebels.
# Then the default world plays MONTHS months with seed 22, every country
# computer-run, twice: the same save and opponents' view, and the end
# summary counts fronts formed, land attacks and big armies planned,
# assaults, battles, sieges won, provinces occupied and ceded in peace, each
# above 0.
include(${CMAKE_CURRENT_LIST_DIR}/Kt7simSteps.cmake)
kt7sim_fresh_work()
kt7sim_tiny_world(tiny)
kt7sim_copy_world(world)

# The fixtures.
kt7sim_run("war2 fixture" --world tiny --seed 1 --orders ${WAR2_ORDERS} --days 3 --save war2.kt7)
file(READ ${WORK}/war2.kt7 war2)
if(NOT war2 MATCHES "Tamsari War")
  message(FATAL_ERROR "the war2 fixture holds no war of Tamsar")
endif()
# (Read, the save's line ends are bare; written, they are whole again.)
string(REPLACE "\r" "" war2 "${war2}")
string(REPLACE "\n1={\n    flags={\n    }\n    variables={\n    }\n    name=\"Selmar\"\n"
               "\n1={\n    flags={\n    }\n    variables={\n    }\n    name=\"Selmar\"\n    fort1=yes\n" fortified
               "${war2}")
if(fortified STREQUAL war2)
  message(FATAL_ERROR "the war2 fixture holds no Selmar to fortify")
endif()
string(REPLACE "\n" "\r\n" fortified "${fortified}")
file(WRITE ${WORK}/war2.kt7 "${fortified}")
kt7sim_run("invade fixture" --world world --seed 2 --orders ${INVADE_ORDERS} --days 300 --save invade.kt7 --play VEL
           --answer decline)
kt7sim_run("rebels fixture" --world world --seed 1 --days 2 --save rebels.kt7)
file(READ ${WORK}/rebels.kt7 rebels)
string(REPLACE "\r" "" rebels "${rebels}")
string(FIND "${rebels}" "\n1={\n" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the rebels fixture holds no Lunvolun")
endif()
string(SUBSTRING "${rebels}" ${at} 300 lunvolun)
if(NOT lunvolun MATCHES "\n    name=\"Lunvolun\"\n    owner=\"VEL\"\n    controller=\"REB\"\n"
   OR NOT rebels MATCHES "name=\"The Salt Tax Rising\"")
  message(FATAL_ERROR "the rebels fixture holds no rising in Lunvolun:\n${lunvolun}")
endif()

set(war2_world tiny)
set(invade_world world)
set(rebels_world world)
set(war2_play)
set(invade_play --play VEL --answer decline)
set(rebels_play)
set(war2_seed 3)
set(invade_seed 1)
set(rebels_seed 1)
foreach(fixture war2 invade rebels)
  foreach(run first second)
    kt7sim_run_output("${fixture} ${run}" said_${fixture}_${run} --world ${${fixture}_world} --load ${fixture}.kt7
                      --seed ${${fixture}_seed} --days 180
                      --events ${fixture}-${run}.events --ai-dump ${fixture}-${run}.ai --save ${fixture}-${run}.kt7
                      ${${fixture}_play})
  endforeach()
  kt7sim_same(${fixture}-first.events ${fixture}-second.events "the two event logs of ${fixture}")
  kt7sim_same(${fixture}-first.ai ${fixture}-second.ai "the two opponents' views of ${fixture}")
  kt7sim_same(${fixture}-first.kt7 ${fixture}-second.kt7 "the two saves of ${fixture}")
endforeach()

# war2: a front of Tamsar's on the border (its province, Tirhal, 4), a
# siege of Selmar won by storm, and Selmar occupied.
kt7sim_opponent_view(war2-first.ai TAM tamsar)
if(NOT tamsar MATCHES "\n    front #[0-9]+ provinces 4[ \n]")
  message(FATAL_ERROR "Tamsar drew no front on its border with Braskar:\n${tamsar}")
endif()
foreach(count assaults "sieges won" "provinces occupied")
  kt7sim_summary_count("${said_war2_first}" "land war" "${count}" number)
  if(number LESS 1)
    message(FATAL_ERROR "war2: ${count} ${number}")
  endif()
endforeach()
file(READ ${WORK}/war2-first.events events)
if(NOT events MATCHES "\n[0-9.]+ province 1 controller BRA TAM\n")
  message(FATAL_ERROR "Tamsar never occupied Selmar:\n${events}")
endif()

# invade: Ostra's big army plan, first shown in a month after the Velmaric
# army took Ostran land (a plan of before would answer something else).
kt7sim_opponent_view(invade-first.ai OST ostra)
if(NOT ostra MATCHES "\n    army plan _CAI_PLAN_BIG_ARMY_ ")
  message(FATAL_ERROR "Ostra made no big army plan against the Velmaric army:\n${ostra}")
endif()
file(READ ${WORK}/invade-first.events events)
if(NOT events MATCHES "\n([0-9]+)\\.([0-9]+)\\.([0-9]+) province [0-9]+ controller OST VEL\n")
  message(FATAL_ERROR "the Velmaric army never took Ostran land:\n${events}")
endif()
math(EXPR taken "${CMAKE_MATCH_1} * 10000 + ${CMAKE_MATCH_2} * 100 + ${CMAKE_MATCH_3}")
file(STRINGS ${WORK}/invade-first.ai lines)
set(planned "")
foreach(line IN LISTS lines)
  if(line MATCHES "^ai ([0-9]+)\\.([0-9]+)\\.([0-9]+) ")
    math(EXPR month "${CMAKE_MATCH_1} * 10000 + ${CMAKE_MATCH_2} * 100 + ${CMAKE_MATCH_3}")
  elseif(line MATCHES "^opponent ")
    set(ostran FALSE)
    if(line STREQUAL "opponent OST")
      set(ostran TRUE)
    endif()
  elseif(ostran AND planned STREQUAL "" AND line MATCHES "^    army plan _CAI_PLAN_BIG_ARMY_ ")
    set(planned ${month})
  endif()
endforeach()
if(NOT planned GREATER taken)
  message(FATAL_ERROR "Ostra's big army plan (shown on ${planned}) came before the Velmaric army took Ostran land "
                      "(${taken})")
endif()

# rebels: Velmar's big army, and Lunvolun taken back.
kt7sim_opponent_view(rebels-first.ai VEL velmar)
if(NOT velmar MATCHES "\n    army plan _CAI_PLAN_BIG_ARMY_ ")
  message(FATAL_ERROR "Velmar gathered no big army against the rising:\n${velmar}")
endif()
file(READ ${WORK}/rebels-first.events events)
if(NOT events MATCHES "\n[0-9.]+ province 1 controller REB VEL\n")
  message(FATAL_ERROR "Velmar never took Lunvolun back from the rebels:\n${events}")
endif()

# The default world, every country computer-run.
foreach(run first second)
  kt7sim_run_output("default ${run}" said_${run} --world world --seed 22 --months ${MONTHS} --save ${run}.kt7
                    --ai-dump ${run}.ai)
endforeach()
kt7sim_same(first.kt7 second.kt7 "the two saves of the default world")
kt7sim_same(first.ai second.ai "the two opponents' views of the default world")
foreach(count "fronts formed" "land attacks planned" "big armies planned" assaults battles "sieges won"
              "provinces occupied" "ceded in peace")
  kt7sim_summary_count("${said_first}" "land war" "${count}" number)
  if(number LESS 1)
    message(FATAL_ERROR "the default world's ${MONTHS} months: ${count} ${number}")
  endif()
endforeach()
