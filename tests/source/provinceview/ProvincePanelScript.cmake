# The windowed kt7game on SDL's offscreen driver over the tiny world, loading
# kt7sim's save of its start (the rename is replayed from the same save), on
# a fixed frame clock, driven by a player's script: a click on a province
# without units opens the province panel with the province's name; the close
# button's tooltip stands 64 pixels below the button; the name box of a
# province that is not the player's takes no typing and posts nothing; the
# close button closes the panel and empties the selection. In the player's
# own city the pointer resting on the city picture names the building under
# it, and a click opens the building's box.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/../main/TinyWorldCopy.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/OwnCityClick.cmake)

# The name box stands at (20, 12) in the panel, which stands at the screen's
# lower left (768 - 500 high): a click at (60, 290) puts the caret in it, and
# the backspaces empty it.
string(REPEAT "key backspace\n" 16 backspaces)
# The typing refused by the foreign name box moves the map: the own city's
# steps start from the first frame's camera again.
set(start_camera "89 26")
file(WRITE ${WORK}/script.txt "move 512 384
until-shown PauseText 1
pick 700 384
move 700 384
frames 1
down left
frames 1
up left
until-shown provincepanel 3
window provincepanel
field provincepanel/provincetext_provincename
element provincepanel/province_info_window/provincetext_tariff_value
move 396 282
frames 2
tooltip
click provincepanel/provincetext_provincename
text \"Neuburg\"
frames 1
field provincepanel/provincetext_provincename
click provincepanel/closebutton
frames 2
visible provincepanel
selected
commands
camera ${start_camera}
frames 1
${open_own_city}selected
field provincepanel/provincetext_provincename
shot ${WORK}/own.tga
move 200 400
frames 1
down left
frames 1
up left
frames 2
pick 200 400
selected
field provincepanel/provincetext_provincename
move 100 320
frames 3
tooltip
move 80 428
frames 3
tooltip
move 360 428
frames 3
tooltip
visible provincepanel/building_info_window
down left
frames 1
up left
frames 2
visible provincepanel/building_info_window
element provincepanel/building_info_window/name
move 60 290
frames 1
down left
frames 1
up left
frames 1
${backspaces}text \"  Neu\"
text b\"u§r
text \"g \"
frames 1
field provincepanel/provincetext_provincename
date
move 700 384
frames 1
down left
frames 1
up left
until-shown provincepanel 2
frames 1
commands
")
# The start both runs load: the tiny world's first day as kt7sim sets it up
# for the seed-3 player, saved before it is played.
execute_process(COMMAND ${KT7SIM} --world ${WORK}/world --seed 3 --plain --play PAP --days 0 --save ${WORK}/start.kt7
                RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT code EQUAL 0 OR NOT EXISTS ${WORK}/start.kt7)
  message(FATAL_ERROR "kt7sim (the start save) exited with ${code}\n${errors}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
                        ${KT7GAME} --world ${WORK}/world --load ${WORK}/start.kt7 --play PAP --seed 3 --fixed-clock 0.02
                        --ui-script ${WORK}/script.txt
                RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "kt7game exited with ${code}\n${output}\n${errors}")
endif()
if(NOT output MATCHES "pick 700 384 province [0-9]+ ([^\n]+)")
  message(FATAL_ERROR "no province at 700 384\n${output}")
endif()
string(REGEX REPLACE " capital$" "" name "${CMAKE_MATCH_1}")
if(NOT output MATCHES "window provincepanel ([0-9]+) ([0-9]+) [0-9]+ [0-9]+ shown")
  message(FATAL_ERROR "the panel did not open\n${output}")
endif()
# The close button stands at (388, 6) in the panel.
math(EXPR close_x "${CMAKE_MATCH_1} + 388")
math(EXPR tip_y "${CMAKE_MATCH_2} + 6 + 64")
foreach(expected
        "field provincepanel/provincetext_provincename ${name}\n"
        "tooltip ${close_x} ${tip_y} [0-9]+ [0-9]+ Close\n"
        "visible provincepanel no\n"
        "selected 0\n"
        "selected 0\ncommands\nend\npick 570 228 province")
  if(NOT output MATCHES "${expected}")
    message(FATAL_ERROR "expected \"${expected}\"\n${output}")
  endif()
endforeach()
# The name box of a province not the player's keeps its name.
string(FIND "${output}" "pick 570 228" own_start)
string(SUBSTRING "${output}" 0 ${own_start} foreign_part)
string(REGEX MATCHALL "field provincepanel/provincetext_provincename [^\n]+" fields "${foreign_part}")
list(REMOVE_DUPLICATES fields)
list(LENGTH fields count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "the name box changed: ${fields}\n${output}")
endif()

# The player's own city: not the capital, which the script's foreign checks
# looked past.
if(NOT output MATCHES "pick 570 228 province ([0-9]+) ([^\n]+)\n")
  message(FATAL_ERROR "no province at 570 228\n${output}")
endif()
set(own ${CMAKE_MATCH_1})
set(own_name "${CMAKE_MATCH_2}")
if(own_name MATCHES " capital$")
  message(FATAL_ERROR "570 228 is the capital\n${output}")
endif()
foreach(expected
        "pick 570 228 [^\n]*\nshown provincepanel\nselected 1\nfield provincepanel/provincetext_provincename ${own_name}\n"
        # A click in the city picture, far outside the size the panel's
        # shared frame type was last drawn at, stays in the panel: the map
        # province beneath is not selected.
        "\npick 200 400 province [0-9]+ [^\n]*\nselected 1\nfield provincepanel/provincetext_provincename ${own_name}\n"
        # The pointer resting on the city picture names the building under
        # it, without a click: none over the sky, the granary hall on the
        # left, the royal mint on the right; a click on the mint opens its box.
        "\ntooltip none\ntooltip [0-9]+ [0-9]+ [0-9]+ [0-9]+ Granary Hall\ntooltip [0-9]+ [0-9]+ [0-9]+ [0-9]+ Royal Mint\n"
        "visible provincepanel/building_info_window no\nvisible provincepanel/building_info_window yes\n"
        "element provincepanel/building_info_window/name text Royal Mint\n"
        "field provincepanel/provincetext_provincename   Neuburg \ndate [0-9.]+\nshown provincepanel\n")
  if(NOT output MATCHES "${expected}")
    message(FATAL_ERROR "expected \"${expected}\"\n${output}")
  endif()
endforeach()
# The own city's shields: a 64 x 64 piece of the shot around the first
# shield's place (the overview at (0, 200) in the panel, "core_pos" at
# (212, 40) in it), against its golden (GFXDEMO_WRITE_GOLDEN=1 writes it).
# The shot is rows of 4-byte pixels, top first, after an 18-byte header.
if(NOT output MATCHES "window provincepanel ([0-9]+) ([0-9]+) [0-9]+ [0-9]+ shown")
  message(FATAL_ERROR "the panel's place is not known\n${output}")
endif()
math(EXPR crop_x "${CMAKE_MATCH_1} + 212 - 12")
math(EXPR crop_y "${CMAKE_MATCH_2} + 200 + 40 - 12")
file(READ ${WORK}/own.tga header LIMIT 18 HEX)
string(SUBSTRING "${header}" 24 4 width_hex)
string(SUBSTRING "${width_hex}" 2 2 high)
string(SUBSTRING "${width_hex}" 0 2 low)
math(EXPR shot_width "0x${high}${low}")
set(shields "")
foreach(row RANGE 0 63)
  math(EXPR offset "18 + ((${crop_y} + ${row}) * ${shot_width} + ${crop_x}) * 4")
  file(READ ${WORK}/own.tga line OFFSET ${offset} LIMIT 256 HEX)
  string(APPEND shields "${line}\n")
endforeach()
set(shields_golden ${CMAKE_CURRENT_LIST_DIR}/golden/own_city_shields.hex)
if("$ENV{GFXDEMO_WRITE_GOLDEN}" STREQUAL "1")
  file(WRITE ${shields_golden} "${shields}")
endif()
file(READ ${shields_golden} expected_shields)
if(NOT shields STREQUAL expected_shields)
  file(WRITE ${WORK}/own_city_shields.hex "${shields}")
  message(FATAL_ERROR "the own city's shields differ from ${shields_golden}: see ${WORK}/own_city_shields.hex")
endif()

# Moving on posts the one rename, trimmed, of the own province.
include(${CMAKE_CURRENT_LIST_DIR}/PostedOrders.cmake)
if(NOT posted_count EQUAL 1 OR NOT posted MATCHES "^change_province_name={\n[^}]*name=\"Neuburg\"\n[ \t]*location=${own}\n")
  message(FATAL_ERROR "moving on did not post one rename of ${own} to Neuburg:\n${posted}\n${output}")
endif()

# kt7sim plays the posted order on the day it was posted, from the same save.
file(WRITE ${WORK}/orders.txt "${date} = {\n${posted}}\n")
execute_process(COMMAND ${KT7SIM} --world ${WORK}/world --load ${WORK}/start.kt7 --plain --play PAP
                        --orders ${WORK}/orders.txt --days 2 --save ${WORK}/renamed.kt7
                RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT code EQUAL 0 OR NOT EXISTS ${WORK}/renamed.kt7)
  message(FATAL_ERROR "kt7sim exited with ${code}\n${errors}")
endif()
file(READ ${WORK}/renamed.kt7 save)
# The province's own name: the first name one level into its block.
string(FIND "${save}" "\n${own}={" start)
string(SUBSTRING "${save}" ${start} -1 block)
string(FIND "${block}" "\n    name=\"" at)
string(SUBSTRING "${block}" ${at} 40 block)
if(start LESS 0 OR NOT block MATCHES "^\n    name=\"Neuburg\"\r?\n")
  message(FATAL_ERROR "the replayed save does not name ${own} Neuburg:\n${block}")
endif()
file(REMOVE_RECURSE ${WORK})
