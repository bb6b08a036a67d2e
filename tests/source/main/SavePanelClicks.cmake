# The script lines that work the menu's save panel on the 1024 x 768 screen
# (the menu stands at the screen's centre: its sub-windows' elements are
# clicked at their places): clear (the name box emptied by hand, as a player
# would), click_save_button (the menu's save button), click_save (the
# panel's save), open_panel (the menu, then its save button) and
# save_as(VAR NAME) (the panel opened, NAME typed and saved).
string(REPEAT "key BackSpace\n" 48 clear)
function(click_at var x y)
  set(${var} "move ${x} ${y}\nframes 1\ndown left\nframes 1\nup left\nframes 2\n" PARENT_SCOPE)
endfunction()
click_at(click_save_button 488 388)
click_at(click_save 608 538)
set(open_panel "click menubar/menu_button
frames 2
${click_save_button}")
function(save_as var name)
  set(${var} "${open_panel}${clear}text \"${name}\"\nframes 2\n${click_save}" PARENT_SCOPE)
endfunction()
