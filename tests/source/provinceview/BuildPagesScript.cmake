# The windowed kt7game on SDL's offscreen driver over the tiny world, on a
# fixed frame clock: the player's own city opens its regimental camp, a
# banner posts one buildunit with two fresh ids of the local machine, the
# days pass and the queue lists the regiment, and its cancel posts one
# cancel_unit for the first place; the shipyard's banner posts one ship;
# the buildings page's first button says the city has its granary. kt7sim's replay of the
# recruit leaves the regiment under construction in the province.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/../main/TinyWorldCopy.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/OwnCityClick.cmake)

file(WRITE ${WORK}/script.txt "move 512 384
until-shown PauseText 1
${open_own_city}click provincepanel/province_info_window/build_landunit_button
frames 2
visible provincepanel/regimental_camp
element provincepanel/regimental_camp/label_buildq
date
click provincepanel/regimental_camp/unit0/build_unit_banner
frames 2
commands
click topbar/button_pause
frames 1
text \"++++\"
frames 20
click topbar/button_pause
frames 2
paused
element provincepanel/regimental_camp/buildqueue
element provincepanel/regimental_camp/label_buildq
click queue_entry/qband_regiment
frames 2
commands
click provincepanel/regimental_camp/back_button
frames 2
click provincepanel/province_info_window/build_navy_button
frames 2
visible provincepanel/shipyard
click provincepanel/shipyard/naval_unit0/build_unit_banner
frames 2
commands
click provincepanel/shipyard/back_button
frames 2
click provincepanel/province_info_window/build_building_button
frames 2
visible provincepanel/build_buildings
move 24 508
frames 5
tooltip
")
execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
                        ${KT7GAME} --world ${WORK}/world --seed 3 --fixed-clock 0.02 --ui-script ${WORK}/script.txt
                RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "kt7game exited with ${code}\n${output}\n${errors}")
endif()
if(NOT output MATCHES "pick 570 228 province ([0-9]+) ")
  message(FATAL_ERROR "no province at 570 228\n${output}")
endif()
set(own ${CMAKE_MATCH_1})
if(NOT output MATCHES "playing ([A-Z]+)")
  message(FATAL_ERROR "the played country is not named\n${output}")
endif()
set(tag ${CMAKE_MATCH_1})
foreach(expected
        "visible provincepanel/regimental_camp yes\n"
        "element provincepanel/regimental_camp/label_buildq text In the queue: 0\n"
        "paused yes\nelement provincepanel/regimental_camp/buildqueue size [0-9]+ [0-9]+ rows 1\n"
        "element provincepanel/regimental_camp/label_buildq text In the queue: 1\n")
  if(NOT output MATCHES "${expected}")
    message(FATAL_ERROR "expected \"${expected}\"\n${output}")
  endif()
endforeach()

# The blocks of each "commands" answer, in order (each from "commands" to
# its "end").
set(rest "${output}")
set(answers)
foreach(k 1 2 3)
  string(FIND "${rest}" "\ncommands\n" at)
  if(at LESS 0)
    message(FATAL_ERROR "expected three commands answers\n${output}")
  endif()
  string(SUBSTRING "${rest}" ${at} -1 rest)
  string(FIND "${rest}" "\nend\n" stop)
  math(EXPR stop "${stop} + 5")
  string(SUBSTRING "${rest}" 0 ${stop} answer)
  string(SUBSTRING "${rest}" ${stop} -1 rest)
  list(APPEND answers "${answer}")
endforeach()
list(GET answers 0 recruit)
list(GET answers 1 cancel)
list(GET answers 2 ship)
string(REGEX MATCHALL "\n[a-z_]+={" kinds "${recruit}")
list(LENGTH kinds count)
if(NOT count EQUAL 1 OR NOT recruit MATCHES "\nbuildunit={\n[^}]*country=\"${tag}\"\n[ \t]*province=${own}\n[ \t]*unit=\"[a-z_]+\"\n")
  message(FATAL_ERROR "the banner did not post one buildunit in ${own}:\n${recruit}")
endif()
# Two ids of the machine's own kind, the unit's and the regiment's.
string(REGEX MATCH "id={\n[ \t]*id=([0-9]+)\n[ \t]*type=([0-9]+)\n[ \t]*}\n[ \t]*regiment={\n[ \t]*id=([0-9]+)\n[ \t]*type=([0-9]+)\n"
       pair "${recruit}")
if(NOT pair OR CMAKE_MATCH_1 STREQUAL CMAKE_MATCH_3 OR NOT CMAKE_MATCH_2 STREQUAL CMAKE_MATCH_4)
  message(FATAL_ERROR "the buildunit does not carry two fresh ids of one kind:\n${recruit}")
endif()
string(REGEX MATCHALL "\n[a-z_]+={" kinds "${cancel}")
list(LENGTH kinds count)
if(NOT count EQUAL 1 OR NOT cancel MATCHES "\ncancel_unit={\n[^}]*province=${own}\n[^}]*count=0\n")
  message(FATAL_ERROR "the queue's cancel did not post one cancel_unit of place 0:\n${cancel}")
endif()

string(REGEX MATCHALL "\n[a-z_]+={" kinds "${ship}")
list(LENGTH kinds count)
if(NOT count EQUAL 1 OR NOT ship MATCHES "\nbuildunit={\n[^}]*province=${own}\n[ \t]*unit=\"(carrack|caravel|coastal_galley|cog_transport)\"\n")
  message(FATAL_ERROR "the shipyard's banner did not post one ship in ${own}:\n${ship}")
endif()
# The first building's button explains it: the city has its granary.
if(NOT output MATCHES "visible provincepanel/build_buildings yes\ntooltip [0-9]+ [0-9]+ [0-9]+ [0-9]+ Granary Hall\nAlready built\n")
  message(FATAL_ERROR "the buildings page's button did not explain itself\n${output}")
endif()

# kt7sim plays the recruit on the day it was posted, from the same start:
# the province holds the regiment's construction.
if(NOT output MATCHES "element provincepanel/regimental_camp/label_buildq text In the queue: 0\ndate ([0-9.]+)\n")
  message(FATAL_ERROR "no date before the recruit\n${output}")
endif()
set(date "${CMAKE_MATCH_1}")
string(REGEX REPLACE "^\ncommands\n" "" posted "${recruit}")
string(REGEX REPLACE "end\n$" "" posted "${posted}")
file(WRITE ${WORK}/orders.txt "${date} = {\n${posted}}\n")
execute_process(COMMAND ${KT7SIM} --world ${WORK}/world --seed 3 --plain --play ${tag} --orders ${WORK}/orders.txt
                        --days 2 --save ${WORK}/recruited.kt7
                RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT code EQUAL 0 OR NOT EXISTS ${WORK}/recruited.kt7)
  message(FATAL_ERROR "kt7sim exited with ${code}\n${errors}")
endif()
file(READ ${WORK}/recruited.kt7 save)
string(REPLACE "\r\n" "\n" save "${save}")
string(FIND "${save}" "\n${own}={" start)
if(start LESS 0)
  message(FATAL_ERROR "the replayed save has no province ${own}")
endif()
string(SUBSTRING "${save}" ${start} -1 block)
string(FIND "${block}" "\n}\n" end)
string(SUBSTRING "${block}" 0 ${end} block)
if(NOT block MATCHES "\n    military_construction={\n")
  message(FATAL_ERROR "the replayed save has no regiment under construction in ${own}:\n${block}")
endif()
file(REMOVE_RECURSE ${WORK})
