# The statistics ledger in the windowed kt7game on SDL's offscreen driver
# (1024 x 768), on a fixed frame clock, over a copy of DATA in WORK with a
# world of the default size and 40 countries written over it (more than the
# table's 15 rows), from a save kt7sim plays for three years as the first
# country of the country files.
#
# The script: a typed space lets the days run (at the fastest speed); the
# menu bar's ledger button opens page 0 (its title, number and headers) and
# the date stands; the page buttons change "page_number", and two category
# buttons open their pages; a click on the prestige header sorts the table
# by it, descending, and the sort survives turning away and back; the wheel
# three notches down moves the rows by three; a row click selects the row's
# country's capital and centres the map on it (the pick at the screen's
# middle), the next frame deletes the ledger and the date runs on.
# Probes: a row's shield and a header text differ from the map beneath; the
# header row's block means match their golden (BLESS writes it anew).
cmake_policy(SET CMP0007 NEW)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/../main/BlockMeans.cmake)

file(COPY ${DATA}/ DESTINATION ${WORK}/world
     PATTERN "logs" EXCLUDE PATTERN "cache" EXCLUDE PATTERN "kt7game.lock" EXCLUDE PATTERN "flagfiles.*" EXCLUDE
     PATTERN "settings.txt*" EXCLUDE PATTERN "save games" EXCLUDE PATTERN "Screenshots" EXCLUDE
     PATTERN "messagetypes_custom.txt" EXCLUDE)
execute_process(COMMAND ${WORLDGEN} --size default --seed 1 --countries 40 --out ${WORK}/world
                RESULT_VARIABLE code ERROR_VARIABLE errors OUTPUT_QUIET)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "worldgen exited with ${code}\n${errors}")
endif()
# The first country of the files plays (the generated world's, whose tags
# sort before the sample world's).
file(GLOB files RELATIVE ${WORK}/world/history/countries ${WORK}/world/history/countries/*.txt)
list(SORT files)
list(GET files 0 first)
string(SUBSTRING "${first}" 0 3 tag)

execute_process(COMMAND ${KT7SIM} --world ${WORK}/world --seed 3 --play ${tag} --days 1095 --save ${WORK}/played.kt7
                RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT code EQUAL 0 OR NOT EXISTS ${WORK}/played.kt7)
  message(FATAL_ERROR "kt7sim (the save) exited with ${code}\n${errors}")
endif()

# The table stands at (132, 124): its header row y 124 to 154, the first
# row 154 to 184; the prestige header x 282 to 357.
file(WRITE ${WORK}/script.txt
"move 512 384
until-shown PauseText 1
probe 140 162
probe 140 139
text \" \"
text \"++++\"
frames 5
paused
date
click menubar/ledger_button
frames 2
visible ledger
paused
date
frames 10
date
element ledger/page_number
element ledger/header
element Country
element Prestige
probe 140 162
probe 140 139
shot ${WORK}/ledger.tga
click ledger/next_button
frames 2
element ledger/page_number
click ledger/previous_button
frames 2
element ledger/page_number
click ledger/ledger_relations
frames 2
element ledger/page_number
click ledger/ledger_national_comparison
frames 2
element ledger/page_number
move 319 139
frames 1
down left
frames 1
up left
frames 2
element TableItemText#1
element TableItemText#22
click ledger/next_button
frames 2
click ledger/previous_button
frames 2
element TableItemText#1
move 400 300
frames 1
wheel -3
frames 2
element TableItemText#1
move 172 169
frames 1
down left
frames 1
up left
frames 1
visible ledger
pick 512 384
selected
paused
date
frames 20
date
")
file(REMOVE_RECURSE ${WORK}/world/logs)
execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
                        ${KT7GAME} --world ${WORK}/world --load ${WORK}/played.kt7 --play ${tag} --fixed-clock 0.02
                        --ui-script ${WORK}/script.txt
                RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "kt7game exited with ${code}\n${output}\n${errors}")
endif()

# Open on page 0 with the date standing.
if(NOT output MATCHES "paused no\ndate ([0-9.]+)\nclick menubar/ledger_button[^\n]*\nvisible ledger yes\npaused yes\ndate ([0-9.]+)\ndate ([0-9.]+)\n")
  message(FATAL_ERROR "the ledger button did not open the ledger over a running game\n${output}")
endif()
set(opened ${CMAKE_MATCH_2})
if(NOT CMAKE_MATCH_3 STREQUAL opened)
  message(FATAL_ERROR "the date ran on while the ledger was open (${opened}, ${CMAKE_MATCH_3})\n${output}")
endif()
if(NOT output MATCHES "element ledger/page_number text 1\nelement ledger/header text Country comparison\nelement Country text Country\nelement Prestige text Prestige\n")
  message(FATAL_ERROR "page 0's number, title or headers differ\n${output}")
endif()
if(NOT output MATCHES "element ledger/page_number text 2\n[^\n]*\nelement ledger/page_number text 1\n")
  message(FATAL_ERROR "the page buttons did not turn the page\n${output}")
endif()
if(NOT output MATCHES "click ledger/ledger_relations[^\n]*\nelement ledger/page_number text 28\nclick ledger/ledger_national_comparison[^\n]*\nelement ledger/page_number text 1\n")
  message(FATAL_ERROR "the category buttons did not open their pages\n${output}")
endif()

# The prestige sort, kept across the page turns; the wheel's three rows.
if(NOT output MATCHES "element TableItemText#1 text ([^\n]+)\nelement TableItemText#22 text ([^\n]+)\n")
  message(FATAL_ERROR "no rows after the header sort\n${output}")
endif()
set(sorted_first "${CMAKE_MATCH_1}")
set(sorted_fourth "${CMAKE_MATCH_2}")
string(FIND "${output}" "element TableItemText#22" at)
string(SUBSTRING "${output}" ${at} -1 after_sort)
if(NOT after_sort MATCHES "\nelement TableItemText#1 text ([^\n]+)\nelement TableItemText#1 text ([^\n]+)\n")
  message(FATAL_ERROR "no rows after the page turns or the wheel\n${output}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL sorted_first)
  message(FATAL_ERROR "the header sort did not survive the page turns (${sorted_first}, ${CMAKE_MATCH_1})\n${output}")
endif()
set(scrolled_first "${CMAKE_MATCH_2}")
if(NOT scrolled_first STREQUAL sorted_fourth)
  message(FATAL_ERROR "the wheel did not scroll three rows (${scrolled_first}, not ${sorted_fourth})\n${output}")
endif()
file(READ ${WORK}/played.kt7 save)

# The row click: the country's capital selected and in the middle of the
# view; the ledger gone in the next frame and the days running again.
file(GLOB named RELATIVE ${WORK}/world/history/countries "${WORK}/world/history/countries/??? - ${scrolled_first}.txt")
list(LENGTH named count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "no country file of ${scrolled_first}\n${named}")
endif()
string(SUBSTRING "${named}" 0 3 clicked)
string(FIND "${save}" "\n${clicked}={\n" block)
string(SUBSTRING "${save}" ${block} -1 rest)
if(block EQUAL -1 OR NOT rest MATCHES "\n    capital=([0-9]+)\n")
  message(FATAL_ERROR "the save has no capital of ${clicked}")
endif()
set(capital ${CMAKE_MATCH_1})
if(NOT output MATCHES "visible ledger no\npick 512 384 province ${capital} [^\n]*\nselected 1\npaused no\ndate ([0-9.]+)\ndate ([0-9.]+)\n")
  message(FATAL_ERROR "the row click did not select and centre on ${clicked}'s capital ${capital} and close the ledger\n${output}")
endif()
if(CMAKE_MATCH_2 STREQUAL CMAKE_MATCH_1)
  message(FATAL_ERROR "the date stood after the ledger closed\n${output}")
endif()

# A row's shield and a header text are drawn over the map.
string(REGEX MATCHALL "probe 140 162 [0-9A-F]+" shield "${output}")
string(REGEX MATCHALL "probe 140 139 [0-9A-F]+" header "${output}")
list(LENGTH shield shields)
list(LENGTH header headers)
if(NOT shields EQUAL 2 OR NOT headers EQUAL 2)
  message(FATAL_ERROR "the probes were not all read\n${output}")
endif()
list(GET shield 0 shield_before)
list(GET shield 1 shield_after)
list(GET header 0 header_before)
list(GET header 1 header_after)
if(shield_before STREQUAL shield_after OR header_before STREQUAL header_after)
  message(FATAL_ERROR "the ledger's shield or header left the map as it was\n${output}")
endif()
# The header row: 16 x 4 blocks from the table's corner.
block_means(${WORK}/ledger.tga 132 124 16 4 means)
expect_block_means("${means}" ${CMAKE_CURRENT_LIST_DIR}/golden/ledger_header.txt "the ledger's header row")
