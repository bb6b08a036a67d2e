# The outliner's province, colony and siege rows in the windowed kt7game on
# SDL's offscreen driver, over the tiny world (a copy of DATA in WORK with
# worldgen's tiny world written over it, and the fixture's events in its
# events folder) and the rows' fixture save, which kt7sim makes from ORDERS
# (tests/data/outliner/orders.txt, 190 days of Mirovia): a colony
# (Quenanvel), a colony Orrhenland occupies (Habriis), the towns Haae and
# Elhaha, the host's siege of Saan, a battle before Haae, a regiment raised
# in Haae and a galley built in Elhaha, a building, a missionary and
# colonists under way, and a merchant on its way to Kamar. The copy's
# settings want the provinces, colonies, sieges and battles, and the panel
# open.
# - Each province and colony row clicked brings the camera over its
#   province (pick at the screen's middle names it); the colony's row
#   leaves it the only selection, a town's changes no selection.
# - Resting the pointer on the siege row shows its tooltip, the siege of
#   Saan.
# - The rows post nothing.
# - A 128 x 16 crop of the siege row (taken before the hover) against its
#   golden (8 x 8 block means within 6); BLESS=1 writes it afresh.
# - A second run wanting the constructions and centres: the regiment raised
#   in Haae, the galley in Elhaha, the colonists under way, the building in
#   Haae, the missionary in Quenanvel with its chance and Kamar's centre
#   with the merchant on its way, each with its days (and the days mark),
#   chance or merchants.
cmake_policy(SET CMP0007 NEW)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/../main/TinyWorldCopy.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../main/BlockMeans.cmake)
get_filename_component(fixture ${ORDERS} DIRECTORY)
file(COPY ${fixture}/events.txt DESTINATION ${WORK}/world/events)
file(RENAME ${WORK}/world/events/events.txt ${WORK}/world/events/outliner_fixture_events.txt)

execute_process(COMMAND ${KT7SIM} --world ${WORK}/world --seed 1 --play MIR --orders ${ORDERS} --days 190
                        --save ${WORK}/rows.kt7
                RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT code EQUAL 0 OR NOT EXISTS ${WORK}/rows.kt7)
  message(FATAL_ERROR "kt7sim (the rows' save) exited with ${code}\n${errors}")
endif()
# What the save must hold for the rows, province by province.
file(READ ${WORK}/rows.kt7 save)
foreach(check
        "name=\"Quenanvel\"\r?\n[ \t]*owner=\"MIR\"\r?\n[ \t]*controller=\"MIR\"\r?\n"
        "name=\"Habriis\"\r?\n[ \t]*owner=\"MIR\"\r?\n[ \t]*controller=\"ORH\"\r?\n"
        "siege_combat={\r?\n[ \t]*location=6\r?\n" "land_combat={\r?\n[ \t]*location=18\r?\n"
        "\n[ \t]*name=\"Mirovian Northern Host\"\r?\n")
  if(NOT save MATCHES "${check}")
    message(FATAL_ERROR "the rows' save lacks ${check}")
  endif()
endforeach()
foreach(kind missionary_construction colony_construction building_construction)
  if(NOT save MATCHES "\n[ \t]+${kind}={")
    message(FATAL_ERROR "the rows' save holds no ${kind}")
  endif()
endforeach()

# Haae (18) and Elhaha (23) each raise something: their blocks run to the
# next province's.
foreach(province 18 23)
  math(EXPR next "${province} + 1")
  string(FIND "${save}" "\n${province}={" from)
  string(FIND "${save}" "\n${next}={" to)
  math(EXPR length "${to} - ${from}")
  string(SUBSTRING "${save}" ${from} ${length} block)
  if(from LESS 0 OR to LESS from OR NOT block MATCHES "\n[ \t]+military_construction={")
    message(FATAL_ERROR "the rows' save holds nothing raised in province ${province}")
  endif()
endforeach()

# The settings kt7sim wrote, with the outliner open on categories 1, 14, 2
# and 4.
file(APPEND ${WORK}/world/settings.txt "outliner={ 1 14 2 4 15 }\r\n")

function(play script out)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
                          ${KT7GAME} --world ${WORK}/world --load ${WORK}/rows.kt7 --play MIR --seed 1
                          --ui-script ${script} --fixed-clock 0.02
                  RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  file(WRITE ${script}.out "${output}")
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "kt7game (${script}) exited with ${code}\n${output}\n${errors}")
  endif()
  set(${out} "${output}" PARENT_SCOPE)
endfunction()

# Haae, Elhaha and Quenanvel: three rows of the province window type; the
# pointer rests in the map's corner between the steps.
set(steps "")
foreach(k 1 2 3)
  string(APPEND steps "click outliner_province_entry#${k}/outliner_standard
move 300 700
frames 30
pick 512 384
selected
")
endforeach()
file(WRITE ${WORK}/rows.txt
"move 300 700
until-shown outliner 5
frames 2
selected
${steps}shot ${WORK}/rows.tga
hover outliner_siege_entry#1/outliner_standard
frames 40
tooltip
commands
")
play(${WORK}/rows.txt output)

string(REGEX MATCHALL "pick 512 384 province [0-9]+ [^\n]*\nselected [0-9]+" picks "${output}")
list(LENGTH picks count)
if(NOT count EQUAL 3)
  message(FATAL_ERROR "three rows clicked, ${count} picks:\n${output}")
endif()
set(seen "")
set(colony_selected "")
foreach(pick ${picks})
  if(NOT pick MATCHES "province ([0-9]+) [^\n]*\nselected ([0-9]+)")
    message(FATAL_ERROR "a pick without its province: ${pick}")
  endif()
  set(id ${CMAKE_MATCH_1})
  set(selected ${CMAKE_MATCH_2})
  list(APPEND seen ${id})
  if(id EQUAL 11)
    set(colony_selected ${selected})
  elseif(colony_selected STREQUAL "" AND NOT selected EQUAL 0)
    message(FATAL_ERROR "a town's row changed the selection:\n${output}")
  endif()
endforeach()
list(SORT seen COMPARE NATURAL)
if(NOT seen STREQUAL "11;18;23")
  message(FATAL_ERROR "the rows' clicks brought the camera over ${seen}, not Quenanvel, Haae and Elhaha:\n${output}")
endif()
if(NOT colony_selected EQUAL 1)
  message(FATAL_ERROR "the colony's row left ${colony_selected} selected, not the colony alone:\n${output}")
endif()
if(NOT output MATCHES "\ntooltip [0-9]+ [0-9]+ [0-9]+ [0-9]+ [^\n]*Saan")
  message(FATAL_ERROR "the siege row's tooltip is not the siege of Saan:\n${output}")
endif()
if(NOT output MATCHES "\ncommands\nend\n")
  message(FATAL_ERROR "the rows posted orders:\n${output}")
endif()

# The siege row, 190 x 20 around the point its hover took, its first
# 128 x 16 pixels from the row's top left corner (taken before the hover).
if(NOT output MATCHES "\nhover outliner_siege_entry#1/outliner_standard at ([0-9]+) ([0-9]+)\n")
  message(FATAL_ERROR "no hover over the siege row:\n${output}")
endif()
math(EXPR left "${CMAKE_MATCH_1} - 95")
math(EXPR top "${CMAKE_MATCH_2} - 10")
block_means(${WORK}/rows.tga ${left} ${top} 16 2 means)
expect_block_means("${means}" ${CMAKE_CURRENT_LIST_DIR}/golden/siege_row.txt "the siege row's crop")

# The same copy wanting the recruitments of both kinds, colonists, buildings,
# missionaries and centres instead.
file(READ ${WORK}/world/settings.txt settings)
string(REGEX REPLACE "outliner[ \t]*=[ \t]*{[^}]*}" "outliner={ 5 6 7 8 9 10 15 }" settings "${settings}")
file(WRITE ${WORK}/world/settings.txt "${settings}")
set(probes "")
foreach(row "outliner_buildarmy_entry#1" "outliner_buildnavy_entry#1" "outliner_buildcolony_entry#1" "outliner_standard_entry#1"
        "outliner_standard_entry#2" "outliner_standard_entry#3")
  string(APPEND probes "element ${row}/entry_text\nelement ${row}/info_text\n")
endforeach()
file(WRITE ${WORK}/works.txt "move 300 700\nuntil-shown outliner 5\nframes 2\n${probes}commands\n")
play(${WORK}/works.txt works)
string(ASCII 228 days)
foreach(expected
        "outliner_buildarmy_entry#1/entry_text text Haae\n"
        "outliner_buildarmy_entry#1/info_text text -?[0-9]+${days}\n"
        "outliner_buildnavy_entry#1/entry_text text Elhaha\n"
        "outliner_buildnavy_entry#1/info_text text -?[0-9]+${days}\n"
        "outliner_buildcolony_entry#1/entry_text text [A-Z][a-z]+\n"
        "outliner_buildcolony_entry#1/info_text text -?[0-9]+${days}\n"
        "outliner_standard_entry#[123]/entry_text text Quenanvel\nelement outliner_standard_entry#[123]/info_text text [0-9]+\\.[0-9][0-9]%\n"
        "outliner_standard_entry#[123]/entry_text text Kamar\nelement outliner_standard_entry#[123]/info_text text 1\\(\\+1\\)\n"
        "outliner_standard_entry#[123]/info_text text [0-9]+${days}\n"
        "\ncommands\nend\n")
  if(NOT works MATCHES "${expected}")
    message(FATAL_ERROR "the works' rows lack ${expected}:\n${works}")
  endif()
endforeach()
