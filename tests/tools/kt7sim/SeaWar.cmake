# The computer opponents wage war over the sea (fixtures: SeaWarFixtures.cmake).
# Each fixture is loaded into the tiny world and played 365 days with seed 1
# twice, with the event log, the opponents' view and the save: the two runs
# give the same bytes, and no army of the save keeps a shipping order of the
# opponents (they are the authority's own and never saved).
# - island (seed 3): Dravesh's king ships its host to the island: the
#   transport minister stages it in its home port (13), boards it on Haven,
#   takes an escort and carries it through Renbel to the island as an
#   invasion; it lands, fights Ostra's levy on the island (a land battle in
#   16 in the event log) and lays siege to Brirenren (the save's siege of 16).
# - explore: Kellunmark explores Renbel with its explorer: the opponents'
#   view shows the exploration plan, and at the end Kellunmark knows Renbel
#   and the island's coast on it.
include(${CMAKE_CURRENT_LIST_DIR}/Kt7simSteps.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/SeaWarFixtures.cmake)
kt7sim_fresh_work()
kt7sim_tiny_world(tiny)
sea_war_fixtures()

set(island_seed 3)
set(explore_seed 1)
set(ports2_seed 1)
foreach(fixture island explore ports2)
  foreach(run first second)
    kt7sim_run_output("${fixture} ${run}" said_${fixture}_${run} --world tiny --load ${fixture}.kt7 --seed ${${fixture}_seed}
                      --days 365 --events ${fixture}-${run}.events --ai-dump ${fixture}-${run}.ai
                      --save ${fixture}-${run}.kt7)
  endforeach()
  kt7sim_same(${fixture}-first.events ${fixture}-second.events "the two event logs of ${fixture}")
  kt7sim_same(${fixture}-first.ai ${fixture}-second.ai "the two opponents' views of ${fixture}")
  kt7sim_same(${fixture}-first.kt7 ${fixture}-second.kt7 "the two saves of ${fixture}")
  sea_war_read(${fixture}-first saved)
  if(saved MATCHES "\n        target=[1-9]" OR saved MATCHES "\n        staging_province=[1-9]"
     OR saved MATCHES "\n        invasion=yes")
    message(FATAL_ERROR "the ${fixture} save holds a shipping order of the opponents")
  endif()
endforeach()

# island: staging, boarding and the escort in the view; the landing, the
# battle on the island and the siege.
file(READ ${WORK}/island-first.ai view)
if(NOT view MATCHES "\n      carrying [0-9.]+ target 16 staging 13 invasion\n")
  message(FATAL_ERROR "Dravesh's transport minister never carried an invasion of the island from its port")
endif()
if(NOT view MATCHES "\n      zone loads 30:[0-9]+/[1-9]")
  message(FATAL_ERROR "no regiments of Dravesh ever waited to board on Haven (30)")
endif()
if(NOT view MATCHES "\n      escorts [0-9]")
  message(FATAL_ERROR "Dravesh's transport minister never took an escort")
endif()
foreach(count landings escorts invasions)
  kt7sim_summary_count("${said_island_first}" "sea transport" ${count} number)
  if(number LESS 1)
    message(FATAL_ERROR "island: ${count} ${number}")
  endif()
endforeach()
file(READ ${WORK}/island-first.events events)
if(NOT events MATCHES "\n[0-9.]+ battle 16 land (DRV OST|OST DRV) ")
  message(FATAL_ERROR "Dravesh's host never fought on the island")
endif()
sea_war_read(island-first saved)
if(NOT saved MATCHES "\n    siege_combat={\n        location=16\n")
  message(FATAL_ERROR "Dravesh's host lays no siege to Brirenren at the end")
endif()

# explore: Kellunmark's plan, the sea and its island coast known.
kt7sim_opponent_view(explore-first.ai KEL view)
if(NOT view MATCHES "\n    plan _CAI_PLAN_EXPLORE_SEAZONE_ #[0-9]+ priority [0-9.]+\n      explore target 31\n")
  message(FATAL_ERROR "Kellunmark never made a plan to explore Renbel")
endif()
kt7sim_summary_count("${said_explore_first}" "sea war" explorations number)
if(number LESS 1)
  message(FATAL_ERROR "explore: explorations ${number}")
endif()
sea_war_read(explore-first saved)
foreach(province 31 16)
  string(FIND "${saved}" "\n${province}={\n" at)
  string(SUBSTRING "${saved}" ${at} -1 block)
  string(REGEX MATCH "\n    discovered_by={\n[^}]*}" known "${block}")
  if(NOT known MATCHES " KEL ")
    message(FATAL_ERROR "Kellunmark never learnt of ${province}: ${known}")
  endif()
endforeach()

# ports2: at peace Kellunmark evens out its big ships between its two naval
# bases: the 1 at home and the 9 of Habriis average 5, so Habriis sends 3
# home (9 - 5 - 1) and keeps 6 (the home port may build more meanwhile).
file(READ ${WORK}/ports2-first.ai view)
if(NOT view MATCHES "\n      ports 19 12 warships own 20 ")
  message(FATAL_ERROR "Kellunmark's admiral holds no two naval bases for its 20 warships")
endif()
sea_war_read(ports2-first saved)
kt7sim_country_block("${saved}" KEL kellunmark)
string(REGEX MATCHALL "\n    navy={\n(        [^\n]*\n|            [^\n]*\n|                [^\n]*\n)*    }" navies
       "${kellunmark}")
set(west 0)
set(home 0)
foreach(navy IN LISTS navies)
  string(REGEX MATCHALL "type=\"carrack\"" carracks "${navy}")
  list(LENGTH carracks count)
  if(navy MATCHES "\n        location=12\n")
    math(EXPR west "${west} + ${count}")
  elseif(navy MATCHES "\n        location=19\n")
    math(EXPR home "${home} + ${count}")
  endif()
endforeach()
if(NOT west EQUAL 6 OR home LESS 4)
  message(FATAL_ERROR "Kellunmark's big ships at the end: ${west} in Habriis, ${home} at home")
endif()
