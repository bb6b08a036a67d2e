# command_blocks(OUTPUT OUT [HEAD]): the orders of each "commands" answer
# (or of each answer headed HEAD, such as "pauses") in a script run's
# output, in order, one list item each: a line feed, then the answer's lines
# up to its "end", each ending in a line feed (a semicolon of an order's
# text becomes a comma, as CMake lists take it for a separator).
function(command_blocks output out)
  set(head commands)
  if(ARGC GREATER 2)
    set(head "${ARGV2}")
  endif()
  set(blocks "")
  set(block "")
  set(in_block FALSE)
  string(REPLACE ";" "," lines "${output}")
  string(REPLACE "\n" ";" lines "${lines}")
  foreach(line IN LISTS lines)
    if(line STREQUAL head)
      set(in_block TRUE)
      set(block "\n")
    elseif(in_block AND line STREQUAL "end")
      set(in_block FALSE)
      list(APPEND blocks "${block}")
    elseif(in_block)
      string(APPEND block "${line}\n")
    endif()
  endforeach()
  set(${out} "${blocks}" PARENT_SCOPE)
endfunction()

# first_command_block(OUTPUT OUT): the first "commands" answer's lines, each
# ending in a line feed (empty when the output holds none).
function(first_command_block output out)
  command_blocks("${output}" blocks)
  set(first "")
  list(LENGTH blocks count)
  if(count GREATER 0)
    list(GET blocks 0 first)
    string(SUBSTRING "${first}" 1 -1 first)
  endif()
  set(${out} "${first}" PARENT_SCOPE)
endfunction()
