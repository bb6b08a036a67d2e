# The ledger's relation pages on the offscreen driver: the windowed kt7game
# loads the save ledgerdump's goldens are made of (the tiny world as
# TinyWorldCopy.cmake writes it, 30 days of Tamsar by kt7sim's seed 3) and
# plays Tamsar paused on a fixed frame clock, driven by a player's script:
# - the menu bar opens the ledger, "ledger_relations" its friends (27),
#   "next_button" its foes (28) and wars (29), each titled;
# - page 27: Temple See's alliance icon and Orrhenland's marriage icon are
#   drawn in their cells (a probe of the first, a crop of both);
# - page 28: the casus belli header's blade and Dravesh's truce marker;
# - page 29 sorted by its attackers, page 3 by fire (a header click sorts
#   down, a second up): the first two rows' shields (probed) turn to the
#   countries that ledgerdump's goldens of that save and sort list first
#   (tests/tools/ledgerdump/golden/page29-attackers.txt: Velmar's war, then
#   Orrhenland's; page3-fire.txt: a leader of Orrhenland's, then one of
#   Ostra's, whose shields page 29 shows first).
cmake_policy(SET CMP0007 NEW)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/../main/TinyWorldCopy.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../main/BlockMeans.cmake)
execute_process(COMMAND ${KT7SIM} --world ${WORK}/world --seed 3 --play TAM --days 30 --save ${WORK}/played.kt7
                RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT code EQUAL 0 OR NOT EXISTS ${WORK}/played.kt7)
  message(FATAL_ERROR "kt7sim (the save) exited with ${code}\n${errors}")
endif()

# At 1024 x 768 the table stands at (132, 124): the header from y 124, the
# first row from 154, the second from 184; a cell's picture at its column's
# left edge, 24 x 24, a shield 8 pixels higher. Page 27's alliance column
# starts at 150 (x 282); page 28's first marker column at 150, its truce
# column at 475 (x 607); page 29's attackers at 200 (x 332), its
# defenders at 400 (x 532); page 3's country at 235 (x 367), its fire at
# 335 (x 467). A shield's colour is probed 18 pixels in, 8 down.
set(sort_twice "frames 1\ndown left\nframes 1\nup left\nframes 2\ndown left\nframes 1\nup left\nframes 2\n")
file(WRITE ${WORK}/script.txt "move 512 384
until-shown PauseText 1
frames 2
click menubar/ledger_button
frames 2
click ledger/ledger_relations
frames 3
element ledger/header
element ledger/page_number
probe 294 196 30A048
shot ${WORK}/friends.tga
frames 1
click ledger/next_button
frames 3
element ledger/header
probe 296 136 D8D8E0
probe 619 166 D02020
frames 1
click ledger/next_button
frames 3
element ledger/header
probe 350 162
probe 350 192
probe 550 192
frames 1
move 432 139
${sort_twice}probe 350 162
probe 350 192
frames 1
click ledger/next_button
frames 1
click ledger/next_button
frames 1
click ledger/next_button
frames 1
click ledger/next_button
frames 3
element ledger/header
probe 385 162
probe 385 192
frames 1
move 492 139
${sort_twice}probe 385 162
probe 385 192
frames 1
")
execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
                        ${KT7GAME} --world ${WORK}/world --load ${WORK}/played.kt7 --play TAM --fixed-clock 0.02
                        --ui-script ${WORK}/script.txt
                RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE errors)
file(WRITE ${WORK}/output.txt "${output}")
if(NOT code EQUAL 0)
  message(FATAL_ERROR "kt7game exited with ${code}\n${output}\n${errors}")
endif()

# Every key of the pages has its text and every mark its picture.
file(GLOB logs ${WORK}/world/logs/*.log)
foreach(log IN LISTS logs)
  file(STRINGS ${log} faults REGEX "Missing text-key|no (object|icon) type is named \"(GFX_)?ledger")
  if(faults)
    message(FATAL_ERROR "the ledger's pages logged a missing key or picture in ${log}:\n${faults}")
  endif()
endforeach()

file(STRINGS ${WORK}/output.txt titles REGEX "^element ledger/")
list(JOIN titles "#" titles)
set(expected "element ledger/header text Friendly relations#element ledger/page_number text 28"
             "element ledger/header text Hostile relations#element ledger/header text Current wars"
             "element ledger/header text Leaders")
list(JOIN expected "#" expected)
if(NOT titles STREQUAL expected)
  message(FATAL_ERROR "the pages turned to are not the friends, foes, wars and leaders:\n${titles}\n${output}")
endif()

# The first three probes are checked by the script itself; the shields'
# colours are read here.
file(STRINGS ${WORK}/output.txt probes REGEX "^probe ")
list(LENGTH probes probe_count)
if(NOT probe_count EQUAL 12)
  message(FATAL_ERROR "twelve probes expected, ${probe_count} given:\n${output}")
endif()
set(colours "")
foreach(probe IN LISTS probes)
  string(REGEX REPLACE "^probe [0-9]+ [0-9]+ " "" colour "${probe}")
  list(APPEND colours ${colour})
endforeach()
list(GET colours 3 orrhenland)
list(GET colours 4 velmar)
list(GET colours 5 ostra)
list(GET colours 6 wars_first)
list(GET colours 7 wars_second)
list(GET colours 8 leaders_first_by_name)
list(GET colours 10 leaders_first)
list(GET colours 11 leaders_second)
if(orrhenland STREQUAL velmar OR orrhenland STREQUAL ostra)
  message(FATAL_ERROR "the shields cannot be told apart: ${colours}")
endif()
if(NOT wars_first STREQUAL velmar OR NOT wars_second STREQUAL orrhenland)
  message(FATAL_ERROR "page 29 by its attackers is not in ledgerdump's order (Velmar's war first): ${colours}")
endif()
if(NOT leaders_first_by_name STREQUAL ostra OR NOT leaders_first STREQUAL orrhenland
   OR NOT leaders_second STREQUAL ostra)
  message(FATAL_ERROR "page 3 by fire is not in ledgerdump's order (Orrhenland's, then Ostra's): ${colours}")
endif()

# Page 27's icon cells: 32 x 32 around Temple See's alliance icon (second
# row, from 280, 180) and around Orrhenland's marriage icon (first row,
# from 352, 150).
block_means(${WORK}/friends.tga 280 180 4 4 alliance)
block_means(${WORK}/friends.tga 352 150 4 4 marriage)
expect_block_means("${alliance}${marriage}" ${CMAKE_CURRENT_LIST_DIR}/golden/friendly_icons.txt "page 27's icon cells")
