# Ten years of seed 7 of the default world, run by two processes over one
# copy of DATA in WORK: the dumps, which list every unit with its sub-units
# each month, and the saves are byte-identical; the save loaded and saved
# without a day between gives the save again. Entering a loaded game hides,
# once, the goods of the provinces nobody owns (the game's rule), so that is
# the one difference the reload may make: a province without owner whose
# trade_goods row became unknown.
include(${CMAKE_CURRENT_LIST_DIR}/Kt7simSteps.cmake)
kt7sim_fresh_work()
kt7sim_copy_world(world)

foreach(run first second)
  kt7sim_run("${run} run" --world world --seed 7 --months 120 --dump ${run}.dump --save ${run}.save)
endforeach()
kt7sim_same(first.dump second.dump "two processes running ten years (dumps)")
kt7sim_same(first.save second.save "two processes running ten years (saves)")

# The dumps hold the units, or the comparison above says nothing of them.
file(READ ${WORK}/first.dump dump)
foreach(pattern "\nunit [A-Z][A-Z][A-Z] army " "\nunit [A-Z][A-Z][A-Z] navy "
                "\n  [a-z_]+ [0-9.]+ [0-9.]+ home [0-9]+\n")
  if(NOT dump MATCHES "${pattern}")
    message(FATAL_ERROR "the dump has no line matching '${pattern}'")
  endif()
endforeach()

kt7sim_run("load and save" --world world --load first.save --months 0 --save again.save)

# The lines of a save as a list (what a list would split or group on kept
# as other text), without the trade_goods rows of the provinces nobody owns
# (owner precedes trade_goods in a province's block); with UNKNOWN each of
# those rows must name the unknown goods.
function(unit_save_lines file out)
  file(READ ${WORK}/${file} text)
  string(REPLACE "\r" "" text "${text}")
  string(REPLACE ";" "<semicolon>" text "${text}")
  string(REPLACE "[" "<open>" text "${text}")
  string(REPLACE "]" "<close>" text "${text}")
  string(REPLACE "\n" ";" text "${text}")
  set(kept "")
  set(owned FALSE)
  foreach(line IN LISTS text)
    if(line MATCHES "^[0-9]+={$")
      set(owned FALSE)
    elseif(line MATCHES "^    owner=" AND NOT line STREQUAL "    owner=\"XXX\"")
      set(owned TRUE)
    elseif(NOT owned AND line MATCHES "^    trade_goods=")
      if(ARGN AND NOT line STREQUAL "    trade_goods=unknown")
        message(FATAL_ERROR "${file}: a province nobody owns keeps '${line}'")
      endif()
      continue()
    endif()
    list(APPEND kept "${line}")
  endforeach()
  set(${out} "${kept}" PARENT_SCOPE)
endfunction()
unit_save_lines(first.save saved)
unit_save_lines(again.save loaded UNKNOWN)
list(LENGTH saved count)
if(count LESS 1000)
  message(FATAL_ERROR "the save has ${count} lines")
endif()
if(NOT saved STREQUAL loaded)
  message(FATAL_ERROR "the save written again after a load differs from the save beyond the goods of provinces nobody owns")
endif()
