# The windowed kt7game on SDL's offscreen driver over the tiny world, on a
# fixed frame clock, driven by a player's script: a click on a province
# without units opens the province panel with the province's name; the close
# button's tooltip stands 64 pixels below the button; the name box of a
# province that is not the player's takes no typing and posts nothing; the
# close button closes the panel and empties the selection.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/../main/TinyWorldCopy.cmake)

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
")
execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
                        ${KT7GAME} --world ${WORK}/world --seed 3 --fixed-clock 0.02 --ui-script ${WORK}/script.txt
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
        "commands\nend\n")
  if(NOT output MATCHES "${expected}")
    message(FATAL_ERROR "expected \"${expected}\"\n${output}")
  endif()
endforeach()
# The name box of a province not the player's keeps its name.
string(REGEX MATCHALL "field provincepanel/provincetext_provincename [^\n]+" fields "${output}")
list(REMOVE_DUPLICATES fields)
list(LENGTH fields count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "the name box changed: ${fields}\n${output}")
endif()
