# Two programs given one seed and one player's orders must hold one game.
# Over the tiny world (a copy of DATA in WORK, one folder per run), to the
# first of the next month:
# - kt7game --headless and kt7sim --plain, both playing the windowed run's
#   country without orders, write the same save byte for byte;
# - the windowed kt7game on SDL's offscreen driver, whose script posts a
#   console cheat and a move order while the game stands paused at its
#   start, kt7sim --plain and kt7game --headless replaying the orders its
#   script printed (in --orders form under the start date) write the same
#   save byte for byte, and not the save of the game without them; the
#   three write the same hash log (--hash-log), a line for each day.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/TinyWorldCopy.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/ScriptBox.cmake)
# Every run in a fresh copy: a run leaves its settings and logs behind.
foreach(run headless sim replay headless_replay)
  file(COPY ${WORK}/world/ DESTINATION ${WORK}/${run})
endforeach()

include(${CMAKE_CURRENT_LIST_DIR}/NextMonth.cmake)

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "${what} exited with ${code}\n${output}\n${errors}")
  endif()
  set(output "${output}" PARENT_SCOPE)
endfunction()

function(expect_same first second what)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/${first} ${WORK}/${second} RESULT_VARIABLE differ)
  if(NOT differ EQUAL 0)
    message(FATAL_ERROR "${what}: ${first} and ${second} differ")
  endif()
endfunction()

# The section sign, as the player's keyboard types it; a box over the
# capital at the screen's centre takes the player's army, a right click
# elsewhere sends it there.
string(ASCII 194 167 section)
script_box(412 284 612 484 box)
file(WRITE ${WORK}/script.txt
"move 512 384
until-shown PauseText 1
text \"${section}\"
frames 1
text \"cash\"
key enter
frames 1
text \"${section}\"
frames 1
${box}move 300 400
frames 1
down right
up right
frames 2
commands
move 512 384
click topbar/button_pause
text \"++++\"
until-shown endgame_dialog 20000
frames 30
")
run("kt7game (windowed)" ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
    ${KT7GAME} --world ${WORK}/world --seed 3 --play PAP --until ${end_date} --fixed-clock 0.02
    --ui-script ${WORK}/script.txt --save ${WORK}/windowed.kt7 --hash-log ${WORK}/windowed.hash)
if(NOT output MATCHES "kt7game: playing ([A-Z0-9]+)")
  message(FATAL_ERROR "the windowed game named no country\n${output}")
endif()
set(played ${CMAKE_MATCH_1})
include(${CMAKE_CURRENT_LIST_DIR}/CommandBlocks.cmake)
first_command_block("${output}" orders)
if(NOT orders MATCHES "^console_cheat={.*name=\"cash\".*\nmove_order={")
  message(FATAL_ERROR "the script did not post the cheat and the move order\n${output}")
endif()
file(WRITE ${WORK}/orders.txt "${start_date} = {\n${orders}}\n")

run("kt7game --headless" ${KT7GAME} --headless --world ${WORK}/headless --seed 3 --play ${played} --until ${end_date}
    --save ${WORK}/headless.kt7)
run("kt7sim --plain" ${KT7SIM} --plain --world ${WORK}/sim --seed 3 --play ${played} --months 1 --save ${WORK}/sim.kt7)
expect_same(headless.kt7 sim.kt7 "kt7game --headless and kt7sim --plain of one seed")

run("kt7sim --plain --orders" ${KT7SIM} --plain --world ${WORK}/replay --seed 3 --play ${played} --months 1
    --orders ${WORK}/orders.txt --save ${WORK}/replay.kt7 --hash-log ${WORK}/replay.hash)
expect_same(windowed.kt7 replay.kt7 "the windowed game and kt7sim replaying its orders")
run("kt7game --headless --orders" ${KT7GAME} --headless --world ${WORK}/headless_replay --seed 3 --play ${played}
    --until ${end_date} --orders ${WORK}/orders.txt --save ${WORK}/headless_replay.kt7
    --hash-log ${WORK}/headless_replay.hash)
expect_same(windowed.kt7 headless_replay.kt7 "the windowed game and kt7game --headless replaying its orders")
expect_same(windowed.hash replay.hash "the hash logs of the windowed game and kt7sim replaying its orders")
expect_same(windowed.hash headless_replay.hash "the hash logs of the windowed game and kt7game --headless replaying them")
file(STRINGS ${WORK}/windowed.hash hash_lines)
list(LENGTH hash_lines hash_count)
list(GET hash_lines 0 first_hash)
if(hash_count LESS 28 OR NOT first_hash MATCHES "^[0-9]+\\.[0-9]+\\.[0-9]+ crc [0-9a-f]+ seed [0-9]+ draws [0-9]+$")
  message(FATAL_ERROR "the windowed game's hash log holds ${hash_count} lines, the first \"${first_hash}\"")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/windowed.kt7 ${WORK}/headless.kt7 RESULT_VARIABLE differ)
if(differ EQUAL 0)
  message(FATAL_ERROR "the orders left the game as it was without them")
endif()
file(REMOVE_RECURSE ${WORK})
