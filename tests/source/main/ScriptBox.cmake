# The lines of a player's script that drag a box with the left button from
# (X0, Y0) to (X1, Y1), the pointer resting a frame at each corner, and wait
# two frames for the selection; into the variable named.
function(script_box x0 y0 x1 y1 out)
  set(${out} "move ${x0} ${y0}
frames 1
down left
frames 1
move ${x1} ${y1}
frames 1
up left
frames 2
" PARENT_SCOPE)
endfunction()
