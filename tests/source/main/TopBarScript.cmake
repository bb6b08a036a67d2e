# The top bar and its alert row in the windowed kt7game on SDL's offscreen
# driver, over the tiny world (a copy of DATA in WORK with worldgen's tiny
# world written over it), on a fixed frame clock: kt7sim plays the fixture's
# orders (ORDERS: a bank loan and a war for Kellunmark) for a day and saves;
# the windowed game loads that save and plays Kellunmark, driven by a
# script. The paused game shows speed frame 1; three seconds in, the first
# two alerts stand at the row's start and one step on, each showing its own
# icon frame; the date's text changes once a day has passed (its rectangle
# cut from two shots); hovering the first icon's banner shows its tooltip's
# text (its label's rectangle differs from the same place before). Then the
# stability icon blinks after the console's stability cheat, and again
# after the same cheat posted by the player's orders file (--orders), whose
# game is kt7sim's of the same orders.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/TinyWorldCopy.cmake)
execute_process(COMMAND ${KT7SIM} --world ${WORK}/world --play KEL --orders ${ORDERS} --days 1
                        --save ${WORK}/alerts.kt7
                RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT code EQUAL 0 OR NOT EXISTS ${WORK}/alerts.kt7)
  message(FATAL_ERROR "kt7sim (the fixture save) exited with ${code}\n${errors}")
endif()

# The row of topbar.gui: its first icon at (8, 36), a step of 36; the
# icon's middle shows the alert's own colour, its banner lies below it.
file(WRITE ${WORK}/script.txt
"move 900 700
frames 150
paused
date
probe 826 6
probe 24 46
probe 60 46
shot ${WORK}/before.tga
click topbar/button_pause
text \"++++\"
frames 10
click topbar/button_pause
move 900 700
frames 2
paused
date
shot ${WORK}/after.tga
move 24 74
frames 80
tooltip
shot ${WORK}/tooltip.tga
")
# The windowed game on the fixture save, Kellunmark played, driven by the
# script file; its printed lines in the variable named.
function(play_fixture script out)
  file(REMOVE_RECURSE ${WORK}/world/logs)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
                          ${KT7GAME} --world ${WORK}/world --load ${WORK}/alerts.kt7 --play KEL
                          --ui-script ${script} --fixed-clock 0.02
                  RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "kt7game (${script}) exited with ${code}\n${output}\n${errors}")
  endif()
  set(${out} "${output}" PARENT_SCOPE)
endfunction()
play_fixture(${WORK}/script.txt output)

string(REGEX MATCHALL "(paused|date|probe|tooltip) [^\n]*" lines "${output}")
list(JOIN lines "#" joined)
# Paused: speed frame 1, the pause's red ground. The first two alerts of the
# fixture: the policy change (alert 2, its third frame's colour) and the
# free idea slot (alert 3) right of it.
set(expected "paused yes#date ([0-9.]+)#probe 826 6 802020#probe 24 46 C0B030#probe 60 46 80C030#paused yes#date ([0-9.]+)#tooltip ([0-9]+) ([0-9]+) ([0-9]+) ([0-9]+) Policy change possible")
if(NOT joined MATCHES "^${expected}")
  message(FATAL_ERROR "the script's lines differ from what the bar and the row should show:\n${joined}\n${output}")
endif()
set(first_date "${CMAKE_MATCH_1}")
set(second_date "${CMAKE_MATCH_2}")
set(tip_x "${CMAKE_MATCH_3}")
set(tip_y "${CMAKE_MATCH_4}")
set(tip_w "${CMAKE_MATCH_5}")
set(tip_h "${CMAKE_MATCH_6}")
if(first_date STREQUAL second_date)
  message(FATAL_ERROR "no day passed while the pause was lifted (${first_date})")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/BlockMeans.cmake)

# "DateText": 156 x 16 at 360 from the right edge (1024 wide), 8 down.
shot_crop(${WORK}/before.tga 664 8 156 16 date_before)
shot_crop(${WORK}/after.tga 664 8 156 16 date_after)
if(date_before STREQUAL date_after)
  message(FATAL_ERROR "the date's text did not change from ${first_date} to ${second_date}")
endif()
# The tooltip's label holds text where the map showed before.
math(EXPR tip_rows "${tip_h}")
if(tip_rows GREATER 24)
  set(tip_rows 24)
endif()
shot_crop(${WORK}/after.tga ${tip_x} ${tip_y} ${tip_w} ${tip_rows} tip_before)
shot_crop(${WORK}/tooltip.tga ${tip_x} ${tip_y} ${tip_w} ${tip_rows} tip_shown)
if(tip_before STREQUAL tip_shown)
  message(FATAL_ERROR "hovering the banner drew no tooltip at ${tip_x} ${tip_y}")
endif()

# The stability icon blinks when the shown stability changes: the console's
# stability cheat, then the icon's middle probed every frame (0.02 s): its
# rest colour before; then the lit and the rest frame by turns, each held
# from more than 0.1 s to less than 0.15 s (five to seven probes); after more
# than 2 s the rest frame again.
string(ASCII 194 167 section)
set(blink "move 900 700
frames 150
probe 282 14
text \"${section}\"
frames 1
text \"stability\"
key enter
frames 1
text \"${section}\"
")
foreach(step RANGE 1 40)
  string(APPEND blink "probe 282 14\n")
endforeach()
string(APPEND blink "frames 110\nprobe 282 14\n")
file(WRITE ${WORK}/blink.txt "${blink}")
# The run's 42 probes of the icon: the rest frame first, then 40 a frame
# apart in which it blinks (from its first change on, each frame held five
# to seven probes), the rest frame again last.
function(expect_blink output what)
  string(REGEX MATCHALL "probe 282 14 [0-9A-F]+" probes "${output}")
  list(LENGTH probes count)
  if(NOT count EQUAL 42)
    message(FATAL_ERROR "${what}: the run printed ${count} probes, not 42\n${output}")
  endif()
  list(GET probes 0 rest)
  list(GET probes 41 last)
  list(SUBLIST probes 1 40 blinking)
  set(changes 0)
  set(run 0)
  set(previous "${rest}")
  foreach(probe IN LISTS blinking)
    if(probe STREQUAL previous)
      math(EXPR run "${run} + 1")
    else()
      if(changes GREATER 0 AND (run LESS 5 OR run GREATER 7))
        message(FATAL_ERROR "${what}: the icon held a frame for ${run} probes: ${probes}")
      endif()
      math(EXPR changes "${changes} + 1")
      set(run 1)
      set(previous "${probe}")
    endif()
  endforeach()
  if(changes LESS 4 OR NOT last STREQUAL rest)
    message(FATAL_ERROR "${what}: the stability icon did not blink and come to rest (${changes} changes): ${probes}")
  endif()
endfunction()
play_fixture(${WORK}/blink.txt output)
expect_blink("${output}" "the console's cheat")

# The same blink from the player's orders file, posted on the day after the
# save's as kt7sim posts it: the stability cheat and a bank loan (whose date
# the save keeps) on 1411.4.3. The game runs at its fastest from the
# unpause on to 1411.4.8, where its save must be kt7sim's of the same seed
# and orders (and not kt7sim's with the orders a day later).
file(WRITE ${WORK}/orders.txt "1411.4.3 = {
    console_cheat = { country = \"KEL\" name = \"stability\" }
    take_bank_loan = { country = \"KEL\" id = { id = 900201 type = 4713 } }
}
")
set(ordered "move 900 700
frames 60
probe 282 14
click topbar/button_pause
text \"++++\"
move 900 700
")
foreach(step RANGE 1 40)
  string(APPEND ordered "probe 282 14\n")
endforeach()
# The bank loan's popup pauses the game, as a player's loan does: its
# button closes it and the pause button lets the game run on.
string(APPEND ordered "commands\nuntil-shown DefaultPopup 2000\nclick DefaultPopup/CenterOK\nframes 2\n"
       "paused\nclick topbar/button_pause\nuntil-shown endgame_dialog 2000\nframes 110\nprobe 282 14\n")
file(WRITE ${WORK}/ordered.txt "${ordered}")
file(REMOVE_RECURSE ${WORK}/world/logs)
execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
                        ${KT7GAME} --world ${WORK}/world --seed 3 --load ${WORK}/alerts.kt7 --play KEL
                        --ui-script ${WORK}/ordered.txt --fixed-clock 0.02 --orders ${WORK}/orders.txt
                        --until 1411.4.8 --save ${WORK}/ordered.kt7
                RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "kt7game --orders exited with ${code}\n${output}\n${errors}")
endif()
expect_blink("${output}" "the orders' cheat")
if(NOT output MATCHES "\nclick DefaultPopup/CenterOK at [0-9]+ [0-9]+\npaused yes\n")
  message(FATAL_ERROR "the bank loan's popup did not pause the game\n${output}")
endif()
if(NOT output MATCHES "\ncommands\nconsole_cheat={[^\n]*\n([^\n]*\n)*    name=\"stability\"")
  message(FATAL_ERROR "the orders' cheat was not posted through the session\n${output}")
endif()
file(READ ${WORK}/orders.txt on_time_orders)
string(REPLACE "1411.4.3" "1411.4.4" late_orders "${on_time_orders}")
file(WRITE ${WORK}/late-orders.txt "${late_orders}")
foreach(run sim late)
  file(REMOVE_RECURSE ${WORK}/world/logs)
  set(file orders.txt)
  if(run MATCHES "^late$")
    set(file late-orders.txt)
  endif()
  execute_process(COMMAND ${KT7SIM} --plain --world ${WORK}/world --seed 3 --load ${WORK}/alerts.kt7 --play KEL
                          --orders ${WORK}/${file} --days 6 --save ${WORK}/${run}.kt7
                  RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE errors)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "kt7sim --orders (${run}) exited with ${code}\n${errors}")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/ordered.kt7 ${WORK}/sim.kt7 RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
  message(FATAL_ERROR "the windowed game's orders did not make kt7sim's game of the same orders")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/sim.kt7 ${WORK}/late.kt7 RESULT_VARIABLE differ)
if(differ EQUAL 0)
  message(FATAL_ERROR "the orders' day left no mark on the save: the comparison proves nothing")
endif()
file(REMOVE_RECURSE ${WORK})
