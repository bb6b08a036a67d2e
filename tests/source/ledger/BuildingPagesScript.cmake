# The windowed kt7game on SDL's offscreen driver over the tiny world with the
# ledger tests' further buildings, on a fixed frame clock, playing the Temple See from its start save (kt7sim,
# seed 3, no days played) with production level 3 (the temple allowed) and
# a full treasury:
# - the ledger's page button reaches the construction page;
# - a click on the temple's button names it in the title, marks its
#   overlay chosen (3) and lists the provinces that can take it; resting on
#   it shows its name, cost and months and effects in the tooltip;
# - a click on the list's first row asks first, and Agree posts one
#   constructbuilding of the temple there.
# A crop of the button row against its golden (BLESS=1 writes it afresh).
cmake_policy(SET CMP0007 NEW)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/../main/TinyWorldCopy.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../main/BlockMeans.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../main/CommandBlocks.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../provinceview/SaveBlocks.cmake)
# The world takes the ledger tests' further buildings before its
# manufactories (the temple the seventh building), the temple and the
# workshop with production level 3.
file(READ ${WORK}/world/common/buildings.txt buildings)
file(READ ${CMAKE_CURRENT_LIST_DIR}/further_buildings.txt further)
string(FIND "${buildings}" "refinery = {" at)
if(at LESS 0)
  message(FATAL_ERROR "the world's buildings have no refinery")
endif()
string(SUBSTRING "${buildings}" 0 ${at} head)
string(SUBSTRING "${buildings}" ${at} -1 tail)
file(WRITE ${WORK}/world/common/buildings.txt "${head}${further}${tail}")
file(READ ${WORK}/world/common/technology/production.txt levels)
string(REGEX REPLACE "(\tid = 3\r?\n)" "\\1\ttemple = yes\n\tworkshop = yes\n" levels "${levels}")
file(WRITE ${WORK}/world/common/technology/production.txt "${levels}")
include(${CMAKE_CURRENT_LIST_DIR}/../provinceview/StartSave.cmake)
set(save "${start_save}")
save_replace_after(save "\nPAP={" "production_tech={2 " "production_tech={3 " "production level 2 of the Temple See")
save_set_country_value(save PAP treasury 5000.000)
file(WRITE ${WORK}/fixture.kt7 "${save}")

# Page 0 to page 10 by the next button.
string(REPEAT "click ledger/next_button\nframes 2\n" 10 ten_pages)
# At 1024 x 768 the table frame's corner stands at (132, 124): the buttons
# from (107, 174), one every 44; the list 120 lower, its first row from
# y 274 (its name at x 140).
file(WRITE ${WORK}/script.txt "move 512 384
until-shown PauseText 1
click menubar/ledger_button
frames 2
frames 2
${ten_pages}element ledger/page_number
element ledger/header
click ledger_temple
frames 2
element ledger/header
element ledger_temple
hover ledger_temple
frames 40
tooltip
shot ${WORK}/row.tga
move 160 289
frames 1
down left
frames 1
up left
frames 2
visible DefaultConfirm
click DefaultConfirm/AgreeButton
frames 2
commands
")
play(${WORK}/script.txt output)
foreach(expected
        "element ledger/page_number text 11\n"
        "element ledger/header text Construction \\(Granary Hall\\) \n"
        "element ledger/header text Construction \\(Temple\\) \n"
        "element ledger_temple frame -?[0-9]+ layer 3\n"
        "tooltip [0-9]+ [0-9]+ [0-9]+ [0-9]+ Temple\nCosts [0-9]+\\.[0-9][0-9] . and takes 12 months\n"
        "visible DefaultConfirm yes\n")
  if(NOT output MATCHES "${expected}")
    message(FATAL_ERROR "expected \"${expected}\"\n${output}")
  endif()
endforeach()
command_blocks("${output}" answers)
list(LENGTH answers answer_count)
if(NOT answer_count EQUAL 1)
  message(FATAL_ERROR "expected one commands answer\n${output}")
endif()
list(GET answers 0 orders)
string(REGEX MATCHALL "\n[a-z_]+={" kinds "${orders}")
list(JOIN kinds "" kinds)
if(NOT kinds STREQUAL "\nconstructbuilding={")
  message(FATAL_ERROR "expected one constructbuilding:\n${orders}")
endif()
# The temple is the seventh building of the sample world.
if(NOT orders MATCHES "\nconstructbuilding={\n[^}]*building=7\n[ \t]*province=[0-9]+\n")
  message(FATAL_ERROR "the Agree did not order the temple:\n${orders}")
endif()
# The button row from x 107, y 174: its first three buttons (128 x 40).
block_means(${WORK}/row.tga 107 174 16 5 means)
expect_block_means("${means}" ${CMAKE_CURRENT_LIST_DIR}/golden/building_button_row.txt "the building button row")
file(REMOVE_RECURSE ${WORK})
