# An event option explains itself in the windowed kt7game on SDL's offscreen
# driver, over the tiny world (a copy of DATA in WORK): the toll bridge
# event opens for the played country at its start; the mouse resting on its
# second option (a random outcome) shows what it would do, the same at a
# second look. Describing it draws nothing from the game's stream and posts
# nothing: the windowed run's hash log to the first of the next month
# equals kt7sim's playing the same country without orders.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/../main/TinyWorldCopy.cmake)
file(COPY ${WORK}/world/ DESTINATION ${WORK}/sim)

include(${CMAKE_CURRENT_LIST_DIR}/../main/NextMonth.cmake)

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "${what} exited with ${code}\n${output}\n${errors}")
  endif()
  set(output "${output}" PARENT_SCOPE)
endfunction()

file(WRITE ${WORK}/script.txt
"move 512 384
until-shown PauseText 1
event 9122
until-shown EventWindow 5
hover EventWindow/event_option1
frames 40
tooltip
move 900 700
frames 5
hover EventWindow/event_option1
frames 40
tooltip
commands
move 900 700
click topbar/button_pause
text \"++++\"
until-shown endgame_dialog 20000
frames 30
")
run("kt7game (windowed)" ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
    ${KT7GAME} --world ${WORK}/world --seed 3 --play PAP --until ${end_date} --fixed-clock 0.02
    --ui-script ${WORK}/script.txt --hash-log ${WORK}/windowed.hash)
if(NOT output MATCHES "kt7game: playing ([A-Z0-9]+)")
  message(FATAL_ERROR "the windowed game named no country\n${output}")
endif()
set(played ${CMAKE_MATCH_1})
# The option's text: the random outcome's chance and what it gives, shown
# alike at both looks.
string(REGEX MATCHALL "\ntooltip [0-9]+ [0-9]+ [0-9]+ [0-9]+ [^\n]*" tips "${output}")
list(LENGTH tips tip_count)
if(NOT tip_count EQUAL 2)
  message(FATAL_ERROR "the option's tooltip was not shown twice:\n${output}")
endif()
list(GET tips 0 first)
list(GET tips 1 second)
string(REGEX REPLACE "^\ntooltip [0-9]+ [0-9]+ [0-9]+ [0-9]+ " "" first_text "${first}")
string(REGEX REPLACE "^\ntooltip [0-9]+ [0-9]+ [0-9]+ [0-9]+ " "" second_text "${second}")
if(NOT first_text MATCHES "^40% chance of " OR NOT first_text STREQUAL second_text)
  message(FATAL_ERROR "the random option's tooltip reads \"${first_text}\", then \"${second_text}\"\n${output}")
endif()
if(NOT output MATCHES "\ncommands\nend\n")
  message(FATAL_ERROR "hovering the event posted orders:\n${output}")
endif()

run("kt7sim --plain" ${KT7SIM} --plain --world ${WORK}/sim --seed 3 --play ${played} --months 1
    --hash-log ${WORK}/sim.hash)
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/windowed.hash ${WORK}/sim.hash RESULT_VARIABLE differ)
file(STRINGS ${WORK}/windowed.hash hash_lines)
list(LENGTH hash_lines hash_count)
if(NOT differ EQUAL 0 OR hash_count LESS 28)
  message(FATAL_ERROR "the windowed game's hash log (${hash_count} lines) differs from kt7sim's of the same orders")
endif()
