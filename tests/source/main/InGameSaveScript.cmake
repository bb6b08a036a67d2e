# Plays the windowed kt7game on SDL's offscreen driver over the tiny world
# (a copy of DATA in WORK with worldgen's tiny world written over it), with
# the monthly autosave, on a fixed frame clock, driven by a player's script:
# the menu's save button opens the save panel with the proposed name; a typed
# "games/../one" is saved as "games_.._one.kt7" inside the save folder and the
# menu closes; a row's click fills the name; "one" saved a second time asks
# first and the agree saves over it; F11 and F12 write the screenshot and the
# map look (its sea white, unowned land grey, the player's land in its map
# colour); a month at the fastest speed writes the autosave.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/TinyWorldCopy.cmake)
file(WRITE ${WORK}/world/settings.txt "autosave=\"MONTHLY\"\r\n")

include(${CMAKE_CURRENT_LIST_DIR}/SavePanelClicks.cmake)
# The first row of the save list (the newest save).
set(click_first_row "click save_game_entry#1/game\nframes 2\n")
file(WRITE ${WORK}/script.txt
"frames 2
${open_panel}field menu_save/game_name
${clear}text \"games/../one\"
frames 2
field menu_save/game_name
${click_save}${open_panel}${click_first_row}frames 1
field menu_save/game_name
${clear}text \"one\"
frames 2
${click_save}${open_panel}${clear}text \"one\"
frames 2
${click_save}popups
click DefaultConfirm/AgreeButton
frames 2
popups
key F11
frames 2
key F12
frames 2
click topbar/button_pause
text \"++++\"
frames 120
date
")
execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
                        ${KT7GAME} --world ${WORK}/world --seed 3 --play PAP --fixed-clock 0.02
                        --ui-script ${WORK}/script.txt --debug-log ${WORK}/debug.log
                RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "kt7game exited with ${code}\n${output}\n${errors}")
endif()

string(REGEX MATCHALL "field menu_save/game_name [^\n]*" fields "${output}")
list(LENGTH fields count)
if(NOT count EQUAL 3)
  message(FATAL_ERROR "the name box was read ${count} times, not 3\n${output}")
endif()
list(GET fields 0 proposal)
list(GET fields 1 typed)
list(GET fields 2 row)
if(NOT proposal MATCHES "game_name [A-Za-z_]+[0-9]+_[0-9][0-9]_[0-9][0-9]$")
  message(FATAL_ERROR "the proposal is not the country's name and the date: ${proposal}")
endif()
if(NOT typed STREQUAL "field menu_save/game_name games/../one")
  message(FATAL_ERROR "the typed name is not in the box: ${typed}")
endif()
if(NOT row STREQUAL "field menu_save/game_name games_.._one")
  message(FATAL_ERROR "a row's click did not fill the name: ${row}")
endif()
if(NOT EXISTS "${WORK}/world/save games/games_.._one.kt7" OR EXISTS "${WORK}/world/one.kt7")
  message(FATAL_ERROR "games/../one was not saved as games_.._one.kt7 in the save folder")
endif()
if(NOT EXISTS "${WORK}/world/save games/one.kt7")
  message(FATAL_ERROR "one was not saved")
endif()
# The second save of one asked, and the agree closed the question.
if(NOT output MATCHES "popup DefaultConfirm [^\n]*\nend\nclick DefaultConfirm/AgreeButton at [0-9]+ [0-9]+\nend")
  message(FATAL_ERROR "saving one again did not ask before saving over it\n${output}")
endif()
file(GLOB shots "${WORK}/world/Screenshots/KT7_1.bmp")
if(NOT shots)
  message(FATAL_ERROR "F11 wrote no Screenshots/KT7_1.bmp")
endif()
file(GLOB looks "${WORK}/world/Screenshots/KT7_MAP_*_1.bmp")
if(NOT looks)
  message(FATAL_ERROR "F12 wrote no map look")
endif()
# A BMP of 24 bits: "BM", and the bit count at byte 28.
foreach(picture ${shots} ${looks})
  file(READ ${picture} head LIMIT 30 HEX)
  if(NOT head MATCHES "^424d" OR NOT head MATCHES "1800$")
    message(FATAL_ERROR "${picture} is no 24-bit bitmap: ${head}")
  endif()
endforeach()
# The map look: a pixel per map pixel, bottom row first, three bytes each
# (blue, green, red; the tiny map's rows need no padding): the sea white,
# unowned land grey (0.66 of 255), the player's land in its map colour.
list(GET looks 0 look)
if(NOT look MATCHES "KT7_MAP_([A-Z0-9]+)_")
  message(FATAL_ERROR "the map look's name carries no tag: ${look}")
endif()
set(tag ${CMAKE_MATCH_1})
file(STRINGS ${WORK}/world/common/countries.txt country_line REGEX "^${tag} *=")
string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*$" "\\1" country_file "${country_line}")
string(REPLACE "\\" "/" country_file "${country_file}")
file(STRINGS ${WORK}/world/common/${country_file} colour_line REGEX "^color *=")
if(NOT colour_line MATCHES "{ *([0-9]+) +([0-9]+) +([0-9]+) *}")
  message(FATAL_ERROR "no map colour for ${tag} in ${country_file}: ${colour_line}")
endif()
set(own "")
foreach(value ${CMAKE_MATCH_3} ${CMAKE_MATCH_2} ${CMAKE_MATCH_1})
  math(EXPR value "${value}" OUTPUT_FORMAT HEXADECIMAL)
  string(SUBSTRING "${value}" 2 -1 value)
  string(LENGTH "${value}" digits)
  if(digits LESS 2)
    set(value "0${value}")
  endif()
  string(APPEND own "${value}")
endforeach()
string(TOLOWER "${own}" own)
file(READ ${look} size_bytes OFFSET 18 LIMIT 8 HEX)
file(READ ${look} pixels OFFSET 54 HEX)
string(REGEX MATCHALL "......" pixels "${pixels}")
list(LENGTH pixels pixel_count)
foreach(colour ffffff a8a8a8 ${own})
  list(FIND pixels ${colour} found)
  if(found LESS 0)
    message(FATAL_ERROR "the map look (${size_bytes}, ${pixel_count} pixels) holds no pixel of ${colour}")
  endif()
endforeach()
if(NOT EXISTS "${WORK}/world/save games/autosave.kt7")
  message(FATAL_ERROR "a month under the monthly setting wrote no autosave\n${output}")
endif()
