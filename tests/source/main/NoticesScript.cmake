# Plays the windowed kt7game on SDL's offscreen driver over the tiny world
# (a copy of DATA in WORK with worldgen's tiny world written over it) on a
# fixed frame clock, through the notices the game puts on the screen:
# - a technology level bought through the console's investment brings its
#   message; a click on its row in the message log opens the country panel
#   on its military tab;
# - the month's income rises in gold over the player's provinces (the capital
#   and an island, left of the screen's middle once the camera is moved and
#   zoomed in) when the month turns, and nowhere there the frames before;
# - the capital's royal mint gives it a direct tax, which rises in its own
#   green when the year turns.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/TinyWorldCopy.cmake)
file(WRITE ${WORK}/world/settings.txt "autosave=\"NEVER\"\r\n")
# The capital's royal mint (in worldgen's history of the tiny world) gives it
# its direct tax.
file(GLOB capital "${WORK}/world/history/provinces/8 - *.txt")
if(NOT capital)
  message(FATAL_ERROR "the tiny world has no province 8")
endif()
file(READ ${capital} history)
if(NOT history MATCHES "owner = \"PAP\"" OR NOT history MATCHES "royal_mint = yes")
  message(FATAL_ERROR "the tiny world's province 8 is not the Temple See's with a royal mint:\n${history}")
endif()

string(ASCII 194 167 section)
# The month turns after 62 frames at the fastest speed, the year after 550:
# the frames are counted from the script's start, the dates printed beside
# the pictures say where they fell.
file(WRITE ${WORK}/script.txt
"move 512 384
until-shown PauseText 1
text \"${section}\"
frames 1
text \"invest land_tech 200000\"
key enter
frames 1
text \"${section}\"
frames 5
click menubar/OPENbutton
frames 2
log
click logtext#1/messagelogbutton
frames 2
visible domesticpanel
element domesticpanel/domestictext_menuname
click topbar/player_shield
frames 2
visible domesticpanel
click messagelog_window/closebutton
camera 112 26
zoom 60
click topbar/button_pause
text \"++++\"
move 1000 300
frames 56
date
shot ${WORK}/month_before.tga
frames 8
date
shot ${WORK}/month_after.tga
frames 484
date
shot ${WORK}/year_before.tga
frames 4
date
shot ${WORK}/year_after.tga
")
execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
                        ${KT7GAME} --world ${WORK}/world --seed 3 --play PAP --fixed-clock 0.02
                        --ui-script ${WORK}/script.txt --debug-log ${WORK}/debug.log
                RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "kt7game exited with ${code}\n${output}\n${errors}")
endif()

# The technology message's row opened the military tab, and the shield
# closed the panel again.
if(NOT output MATCHES "log 2\nrow [^\n]*The Marshal: our Land\nrow Technology has reached level [0-9]+\\.\nend")
  message(FATAL_ERROR "the log does not hold the technology message alone\n${output}")
endif()
if(NOT output MATCHES "visible domesticpanel yes\nelement domesticpanel/domestictext_menuname text Military\n"
   OR NOT output MATCHES "visible domesticpanel no\n")
  message(FATAL_ERROR "the technology message's row did not open the military tab\n${output}")
endif()
string(REGEX MATCHALL "date [0-9.]+" dates "${output}")
if(NOT dates STREQUAL "date 1411.4.28;date 1411.5.2;date 1411.12.29;date 1412.1.1")
  message(FATAL_ERROR "the pictures fell on other days: ${dates}")
endif()

# The pixels of the shot's rectangle (blue, green, red, alpha) whose hex
# digits match the pattern.
include(${CMAKE_CURRENT_LIST_DIR}/BlockMeans.cmake)
function(count_pixels picture x y width height pattern result)
  shot_crop(${picture} ${x} ${y} ${width} ${height} bytes)
  string(REGEX MATCHALL "........" pixels "${bytes}")
  set(count 0)
  foreach(pixel ${pixels})
    if(pixel MATCHES "${pattern}")
      math(EXPR count "${count} + 1")
    endif()
  endforeach()
  set(${result} ${count} PARENT_SCOPE)
endfunction()

# Gold (255 220 90) and the direct tax's green (200 240 120), a little
# either way for the letters' edges.
set(gold "^[0-6][0-9a-f](c[89a-f]|d[0-9a-f]|e[0-9ab])f[0-9a-f]..$")
set(green "^([67][0-9a-f]|8[0-7])(e[89a-f]|f[0-9a-f])(c[0-9a-f]|d[0-7])..$")
foreach(step month_before month_after)
  count_pixels(${WORK}/${step}.tga 80 80 220 370 "${gold}" ${step})
endforeach()
foreach(step year_before year_after)
  count_pixels(${WORK}/${step}.tga 80 380 140 80 "${green}" ${step})
endforeach()
if(NOT month_before EQUAL 0 OR month_after LESS 10)
  message(FATAL_ERROR "the month's income did not rise over the player's provinces: gold pixels ${month_before} "
                      "before, ${month_after} after the month's turn")
endif()
if(NOT year_before EQUAL 0 OR year_after LESS 10)
  message(FATAL_ERROR "the year's direct tax did not rise over the capital: green pixels ${year_before} before, "
                      "${year_after} after the year's turn")
endif()
file(REMOVE_RECURSE ${WORK})
