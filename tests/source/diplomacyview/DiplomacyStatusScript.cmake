# The diplomacy pane over the status world: the tiny world (seed 1) in
# which Tamsar, played, stands in each relation the pane's status label
# tells apart but a union under another (its lead of Ostra's excludes it),
# one country each: at war with Zanthir beside its war ally
# Holmgard, leading a union with Ostra, a vassal of Kellunmark and the
# overlord of Mirovia, married into Orrhenland, allied with the Temple See,
# guaranteeing Dravesh and guaranteed by Velmar; Braskar stays neutral.
# Zanthir holds twelve national ideas (four more ideas are added to the
# world's eight for it), Braskar three: shown in turn, the second country
# leaves no icon of the first. The spy pane lists each action only where it
# may go: the court's slander at a capital, the docks' fire at a port.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/../main/TinyWorldCopy.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/TamsarRun.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../provinceview/SaveBlocks.cmake)
set(history ${WORK}/world/history)
# Mirovia leaves Kellunmark's vassalage for Tamsar's; Tamsar leads Ostra in
# a union and bows to Kellunmark.
file(READ ${history}/diplomacy/relations.txt relations)
string(REPLACE "\r" "" relations "${relations}")
string(REPLACE "vassal = {\n\tfirst = \"KEL\"\n\tsecond = \"MIR\"" "vassal = {\n\tfirst = \"TAM\"\n\tsecond = \"MIR\""
       changed "${relations}")
if(changed STREQUAL relations)
  message(FATAL_ERROR "the tiny world's relations hold no vassalage of Mirovia under Kellunmark")
endif()
string(APPEND changed "union = {\n\tfirst = \"TAM\"\n\tsecond = \"OST\"\n\tstart_date = \"1402.4.1\"\n}\n"
       "vassal = {\n\tfirst = \"KEL\"\n\tsecond = \"TAM\"\n\tstart_date = \"1403.4.1\"\n}\n")
string(REPLACE "\n" "\r\n" changed "${changed}")
file(WRITE ${history}/diplomacy/relations.txt "${changed}")
# Holmgard and Zanthir hold no land in the tiny world: unowned provinces
# become theirs, the first their capital (Selisis, 2, and Kyriun, 5), the
# others where the spy pane lists no capital's action: Quenae (3), Habriis
# (12) and Haven (30).
foreach(entry "HOL;Holmgard;2 - Selisis;3 - Quenae" "ZAN;Zanthir;5 - Kyriun;12 - Habriis;30 - Haven")
  list(POP_FRONT entry tag name)
  foreach(province ${entry})
    file(READ "${history}/provinces/${province}.txt" text)
    file(WRITE "${history}/provinces/${province}.txt"
         "owner = \"${tag}\"\r\ncontroller = \"${tag}\"\r\nadd_core = \"${tag}\"\r\ncitysize = 1000.000\r\n${text}")
  endforeach()
  list(GET entry 0 capital)
  string(REGEX MATCH "^[0-9]+" id "${capital}")
  file(READ "${history}/countries/${tag} - ${name}.txt" text)
  file(WRITE "${history}/countries/${tag} - ${name}.txt" "capital = ${id}\r\n${text}")
endforeach()
file(WRITE "${history}/wars/90 - Tamsar against Zanthir.txt"
     "name = \"Tamsar against Zanthir\"\r\n1411.3.1 = {\r\n\tadd_attacker = \"TAM\"\r\n\tadd_attacker = \"HOL\"\r\n"
     "\tadd_defender = \"ZAN\"\r\n}\r\n")
# Four ideas more, in a group of their own after the world's (the ideas keep
# their numbers).
file(APPEND ${WORK}/world/common/ideas.txt
     "\r\nharbour_canon = {\r\n\tlantern_towers = { naval_morale = 0.05 }\r\n\tbuoy_wardens = { naval_morale = 0.05 }\r\n"
     "\ttide_tables = { naval_morale = 0.05 }\r\n\tdry_docks = { naval_morale = 0.05 }\r\n}\r\n")
set(names "")
foreach(pair "harbour_canon;Harbour Canon" "lantern_towers;Lantern Towers" "buoy_wardens;Buoy Wardens"
             "tide_tables;Tide Tables" "dry_docks;Dry Docks")
  list(GET pair 1 name)
  string(REPEAT "${name};" 13 columns)
  list(GET pair 0 key)
  string(APPEND names "${key};${columns}\r\n")
endforeach()
file(WRITE ${WORK}/world/localisation/harbour_canon.csv "${names}")
execute_process(COMMAND ${KT7SIM} --world ${WORK}/world --seed 3 --plain --play TAM --days 1
                        --save ${WORK}/start.kt7 --debug-log ${WORK}/sim-debug.txt
                RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT code EQUAL 0 OR NOT EXISTS ${WORK}/start.kt7)
  message(FATAL_ERROR "kt7sim (the start save) exited with ${code}\n${errors}")
endif()
# Zanthir holds every one of the twelve ideas, Braskar three.
file(READ ${WORK}/start.kt7 save)
string(REPLACE "\r\n" "\n" save "${save}")
set(twelve "")
foreach(idea pilot_guilds hull_wrights charter_ledgers assessor_courts open_temples drill_yards frontier_pickets
             toll_bridges lantern_towers buoy_wardens tide_tables dry_docks)
  string(APPEND twelve "\n    ${idea}=yes")
endforeach()
string(REGEX REPLACE "\n    (pilot_guilds|hull_wrights|charter_ledgers|assessor_courts|open_temples|drill_yards|frontier_pickets|toll_bridges)=yes" "" save "${save}")
save_replace_after(save "\nZAN={" "\n    badboy=" "${twelve}\n    badboy=" "Zanthir's badboy")
save_replace_after(save "\nBRA={" "\n    badboy=" "\n    hull_wrights=yes\n    open_temples=yes\n    tide_tables=yes\n    badboy="
                   "Braskar's badboy")
# Tamsar guarantees Dravesh; Velmar guarantees Tamsar.
save_replace_after(save "\ndiplomacy={" "diplomacy={\n" "diplomacy={\n    guarantee={\n        first=\"TAM\"\n        second=\"DRV\"\n        start_date=\"1411.4.1\"\n    }\n    guarantee={\n        first=\"VEL\"\n        second=\"TAM\"\n        start_date=\"1411.4.1\"\n    }\n"
                   "the diplomacy block")
string(REPLACE "\n" "\r\n" save "${save}")
file(WRITE ${WORK}/start.kt7 "${save}")
# The section sign, as the player's keyboard types it, opens and closes the
# console, which gives a spy. The panel stands over the screen's left part
# from y 268 down: provinces are clicked right of it or above it. A capital
# centred stands under (540, 400); with the Temple See's centred, Quenae (3)
# is at (600, 500), Habriis (12) at (400, 200) and Haven (30) at (200, 100).
string(ASCII 194 167 section)
# Each click is followed by the nation's label.
function(open_with_nation x y out)
  open_at(${x} ${y} lines)
  set(${out} "${lines}frames 1\nelement provincepanel/diplomacy/label_nation\n" PARENT_SCOPE)
endfunction()
open_with_nation(540 400 open_capital)
set(statuses "")
foreach(tag BRA PAP ORH ZAN HOL OST KEL MIR DRV VEL)
  string(APPEND statuses "centre ${tag}\nframes 2\n${open_capital}element provincepanel/diplomacy/label_relation\n")
endforeach()
set(icons "")
foreach(index 2 3 11)
  string(APPEND icons "state provincepanel/diplomacy/idea_icon${index}\n")
endforeach()
set(spies "click provincepanel/diplomacy/send_spy_button\nframes 2\n")
foreach(row 1 2 3 4 5)
  string(APPEND spies "element actionentry#${row}/Cost\n")
endforeach()
string(APPEND spies "click provincepanel/spies/back_button\nframes 2\n")
open_with_nation(600 500 open_quenae)
open_with_nation(400 200 open_habriis)
open_with_nation(200 100 open_haven)
file(WRITE ${WORK}/script.txt "move 512 384
until-shown PauseText 1
text \"${section}\"
frames 1
text \"spy\"
key enter
frames 1
text \"${section}\"
frames 1
${statuses}centre BRA
frames 2
${open_capital}${icons}centre ZAN
frames 2
${open_capital}${icons}centre BRA
frames 2
${open_capital}${icons}${spies}centre PAP
frames 2
${open_quenae}${spies}${open_habriis}${spies}${open_haven}${spies}")
run_tamsar_script(${WORK}/start.kt7 output)
# Each country's status, the ladder's first row that holds.
set(expected "")
foreach(pair "Braskar;Neutral" "Temple See;Allied with us" "Orrhenland;Royal marriage with us"
             "Zanthir;At war with us" "Holmgard;Our ally in war" "Ostra;In a personal union under us"
             "Kellunmark;Our overlord" "Mirovia;Our vassal" "Dravesh;Guaranteed by us"
             "Velmar;Guarantees our independence")
  list(GET pair 0 nation)
  list(GET pair 1 relation)
  string(APPEND expected "element provincepanel/diplomacy/label_nation text ${nation}\n"
         "element provincepanel/diplomacy/label_relation text ${relation}\n")
endforeach()
string(REGEX MATCHALL "element provincepanel/diplomacy/label_(nation|relation) text [^\n]*\n" shown "${output}")
string(REPLACE ";" "" shown "${shown}")
string(FIND "${shown}" "${expected}" at)
if(NOT at EQUAL 0)
  message(FATAL_ERROR "the statuses shown are not the ladder's:\n${shown}\nexpected first:\n${expected}")
endif()
# The idea icons: Braskar's three, then Zanthir's twelve, then Braskar's
# three again with no icon left of Zanthir's.
set(three "state provincepanel/diplomacy/idea_icon2 enabled\nstate provincepanel/diplomacy/idea_icon3 disabled\nstate provincepanel/diplomacy/idea_icon11 disabled\n")
set(twelve "state provincepanel/diplomacy/idea_icon2 enabled\nstate provincepanel/diplomacy/idea_icon3 enabled\nstate provincepanel/diplomacy/idea_icon11 enabled\n")
string(REGEX MATCHALL "state provincepanel/diplomacy/idea_icon[0-9]+ [a-z]+\n" icons "${output}")
string(REPLACE ";" "" icons "${icons}")
if(NOT icons STREQUAL "${three}${twelve}${three}")
  message(FATAL_ERROR "the idea icons shown in turn are not three, twelve and three:\n${icons}")
endif()
# The spy actions by their costs (scaled by the province's base tax but for
# the court's slander, which goes to capitals only): Selmar, a capital with
# a port, lists all four; Quenae and Habriis, ports but no capitals, no
# slander; Haven, neither, no fire in the docks either.
string(REGEX MATCHALL "element actionentry#[0-9]/Cost [^\n]*\n" costs "${output}")
string(REPLACE ";" "" costs "${costs}")
string(ASCII 164 ducat)
set(expected "")
foreach(list "16.0;24.0;32.0;100.0" "24.0;36.0;48.0" "16.0;24.0;32.0" "16.0;24.0")
  set(row 0)
  foreach(cost ${list})
    math(EXPR row "${row} + 1")
    string(APPEND expected "element actionentry#${row}/Cost text ${cost}${ducat}\n")
  endforeach()
  foreach(hidden RANGE 5)
    if(hidden GREATER row)
      string(APPEND expected "element actionentry#${hidden}/Cost hidden\n")
    endif()
  endforeach()
endforeach()
if(NOT costs STREQUAL expected)
  message(FATAL_ERROR "the spy actions listed are not those the provinces allow:\n${costs}\nexpected:\n${expected}")
endif()
