# Plays the windowed kt7game on SDL's offscreen driver over the tiny world (a
# copy of DATA in WORK with worldgen's tiny world written over it), driven by
# a player's script through the developer console: the section sign opens
# it; "cash" and Return give the reply row at once and, when the next frame
# executes the console_cheat order it posted, 5000 more in the treasury; the section sign closes it
# and the line stays; a window's interface file edited and reloaded shows in
# the next "window open" (probed on the screen); "reloadfx map" reloads the
# map's effects; "reloadinterface" twice keeps the GUI's widget count.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/TinyWorldCopy.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/ScriptAnswers.cmake)

# A framed window at the screen's lower left, read at the start; its edit
# (moved right) waits in a folder the start does not read.
set(probe_window "guiTypes = {\r
    windowType = {\r
        name = \"console_probe_window\"\r
        position = { x = 100 y = 500 }\r
        size = { x = 120 y = 120 }\r
        background = \"console_probe_background\"\r
        moveable = 0\r
        guiButtonType = {\r
            name = \"console_probe_background\"\r
            quadTextureSprite = \"GFX_panel_frame\"\r
            size = { x = 120 y = 120 }\r
        }\r
    }\r
}\r
")
file(WRITE ${WORK}/world/interface/console_probe.gui "${probe_window}")
string(REPLACE "x = 100 y = 500" "x = 700 y = 500" moved_window "${probe_window}")
file(WRITE ${WORK}/world/interface/console/probe.gui "${moved_window}")

# The section sign, as the player's keyboard types it.
string(ASCII 194 167 section)
file(WRITE ${WORK}/script.txt
"move 512 384
until-shown PauseText 1
treasury
text \"${section}\"
frames 1
console
text \"cash\"
key enter
frames 1
treasury
frames 1
treasury
text \"${section}\"
frames 1
console
text \"${section}\"
frames 1
probe 160 560
probe 760 560
text \"window open console_probe_window\"
key enter
frames 2
probe 160 560
probe 760 560
text \"window close\"
key enter
frames 1
text \"reload console\\\\probe.gui\"
key enter
frames 1
text \"window open console_probe_window\"
key enter
frames 2
probe 160 560
probe 760 560
text \"reloadfx map\"
key enter
frames 1
text \"reloadinterface\"
key enter
frames 2
guicount
text \"reloadinterface\"
key enter
frames 2
guicount
console
commands
")
execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
                        ${KT7GAME} --world ${WORK}/world --seed 3 --play PAP --fixed-clock 0.02
                        --ui-script ${WORK}/script.txt
                RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "kt7game exited with ${code}\n${output}\n${errors}")
endif()

# The console's rows and state, the treasury, the probes and the counts, in order.
file(WRITE ${WORK}/output.txt "${output}")
file(STRINGS ${WORK}/output.txt lines REGEX "^(console|line|treasury|probe|guicount) |^end$")
set(expected "treasury " "console open" "end" "treasury " "treasury " "console closed" "line Now we have cash!" "end"
    "probe 160 560 " "probe 760 560 " "probe 160 560 " "probe 760 560 " "probe 160 560 " "probe 760 560 "
    "guicount " "guicount " "console open" "line Now we have cash!" "line Map reloaded!" "end" "end")
check_script_answers("${lines}" "${expected}" "${output}" values)
list(GET values 0 before)
list(GET values 1 posted)
list(GET values 2 after)
list(GET values 3 left_map)
list(GET values 4 right_map)
list(GET values 5 left_window)
list(GET values 6 right_unmoved)
list(GET values 7 left_moved)
list(GET values 8 right_window)
list(GET values 9 first_count)
list(GET values 10 second_count)

# The cheat executes with the next frame's commands: 5000 (in thousandths).
math(EXPR gained "${after} - ${before}")
if(NOT posted STREQUAL before OR NOT gained EQUAL 5000000)
  message(FATAL_ERROR "the treasury went ${before}, ${posted}, ${after}: not 5000 more the frame after\n${output}")
endif()
if(NOT output MATCHES "commands\nconsole_cheat={[^}]*country=\"[A-Z]+\"[^}]*name=\"cash\"")
  message(FATAL_ERROR "cash posted no console_cheat order\n${output}")
endif()
# The window first at the left, then, its file edited and read again, at
# the right, the left showing the map again.
if(left_window STREQUAL left_map OR NOT right_unmoved STREQUAL right_map)
  message(FATAL_ERROR "the probe window did not open at the left (${left_map} ${left_window}, ${right_map} ${right_unmoved})")
endif()
if(NOT left_moved STREQUAL left_map OR NOT right_window STREQUAL left_window)
  message(FATAL_ERROR "the reloaded window did not open at the right (${left_moved} ${right_window})")
endif()
if(NOT first_count EQUAL second_count)
  message(FATAL_ERROR "reloadinterface changed the GUI's widgets from ${first_count} to ${second_count}")
endif()
file(REMOVE_RECURSE ${WORK})
