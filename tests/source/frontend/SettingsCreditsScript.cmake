# The front end's settings and credits in the windowed game on SDL's
# offscreen driver over the tiny world, driven by a player's script (no
# --play: the game opens on the main menu):
# - settings: the autosave one step up (YEARLY to FIVE_YEAR) and the master
#   volume one step down; Apply closes the screen without a dialog and the
#   settings file holds both;
# - a resolution step: the offscreen display has one mode (1024x768), so the
#   step wraps onto the mode in use and Apply needs no restart; a
#   multisampling step (2 to 3 samples) does: the "DefaultInfoDialog" shows
#   and the next start's count is stored;
# - credits: 60 frames of 0.0166 s after the click the first line stands at
#   y 240 (from 260, 20 pixels a second); Back returns to the main menu.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/../main/TinyWorldCopy.cmake)
file(WRITE ${WORK}/script.txt
"until-shown mainmenu_panel 300
click country_selection_panel/mainmenu_panel/settings_button
frames 2
visible menu_settings
click menu_settings/settings_tab_1
frames 1
click menu_settings/menu_settings_GAME/increase_autosave_button
frames 1
element menu_settings/menu_settings_GAME/autosave_value
click menu_settings/settings_tab_3
frames 1
click menu_settings/menu_settings_AUDIO/mastervolume_slider/mastervolume_slider_less
frames 1
element menu_settings/menu_settings_AUDIO/mastervolume_slider
click menu_settings/ApplyButton
frames 2
visible menu_settings
visible DefaultInfoDialog
visible country_selection_panel/mainmenu_panel
click country_selection_panel/mainmenu_panel/settings_button
frames 2
click menu_settings/settings_tab_2
frames 1
click menu_settings/menu_settings_VIDEO/increase_resolution_button
frames 1
element menu_settings/menu_settings_VIDEO/resolution_value
click menu_settings/ApplyButton
frames 2
visible DefaultInfoDialog
click country_selection_panel/mainmenu_panel/settings_button
frames 2
click menu_settings/menu_settings_VIDEO/increase_multisample_button
frames 1
element menu_settings/menu_settings_VIDEO/multisample_value
click menu_settings/ApplyButton
frames 2
visible DefaultInfoDialog
visible menu_settings
click DefaultInfoDialog/AgreeButton
frames 2
visible DefaultInfoDialog
click country_selection_panel/mainmenu_panel/credits_button
frames 60
state credits_line_0
state credits_line_1
click CreditsWindow/back_button
frames 2
visible CreditsWindow
visible country_selection_panel/mainmenu_panel
")
execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
                        ${KT7GAME} --world ${WORK}/world --fixed-clock 0.0166 --ui-script ${WORK}/script.txt
                RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "kt7game exited with ${code}\n${output}\n${errors}")
endif()
file(WRITE ${WORK}/output.txt "${output}")
file(STRINGS ${WORK}/output.txt lines REGEX "^(visible|element|state) ")
list(JOIN lines "#" joined)
set(expected
    "visible menu_settings yes"
    "element menu_settings/menu_settings_GAME/autosave_value text Every five years"
    "element menu_settings/menu_settings_AUDIO/mastervolume_slider value 99.000 knob [0-9]+ [0-9]+"
    "visible menu_settings no" "visible DefaultInfoDialog no" "visible country_selection_panel/mainmenu_panel yes"
    "element menu_settings/menu_settings_VIDEO/resolution_value text 1024x768" "visible DefaultInfoDialog no"
    "element menu_settings/menu_settings_VIDEO/multisample_value text 3" "visible DefaultInfoDialog yes"
    "visible menu_settings no" "visible DefaultInfoDialog no"
    "state credits_line_0 hidden at 0 240" "state credits_line_1 hidden at 0 260"
    "visible CreditsWindow no" "visible country_selection_panel/mainmenu_panel yes")
list(JOIN expected "#" expected)
if(NOT joined MATCHES "^${expected}$")
  message(FATAL_ERROR "the script's lines differ from what the screens should show:\n${joined}\n${output}")
endif()
# Apply wrote what it applied (the end of the run writes the same values).
file(READ ${WORK}/world/settings.txt settings)
foreach(held "autosave=\"FIVE_YEAR\"" "master_volume=99.000000" "multisampling=3")
  string(FIND "${settings}" "${held}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "settings.txt holds no ${held}:\n${settings}")
  endif()
endforeach()
