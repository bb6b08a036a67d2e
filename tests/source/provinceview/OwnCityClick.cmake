# The script lines that open the player's own city, Brirenren, in the
# province panel: at the start camera it stands at (570, 228) on the
# 1024 x 768 screen; its pick is printed, then it is clicked.
set(open_own_city "pick 570 228
move 570 228
frames 1
down left
frames 1
up left
until-shown provincepanel 2
")
