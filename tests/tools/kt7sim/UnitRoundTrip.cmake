# Ten years of seed 7 of the default world, run by two processes over one
# copy of DATA in WORK: the dumps, which list every unit with its sub-units
# each month, and the saves are byte-identical; the save loaded and saved
# without a day between gives the save again, byte for byte: a loaded game
# keeps the goods of the provinces nobody owns as the save holds them.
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
kt7sim_same(first.save again.save "the ten-year save loaded and saved without a day between")

# The save is long and holds provinces nobody owns that produce known goods
# (owner precedes trade_goods in a province's block), or the comparison
# above says nothing of the goods a loaded game keeps.
file(READ ${WORK}/first.save text)
string(REPLACE "\r" "" text "${text}")
string(REPLACE ";" "<semicolon>" text "${text}")
string(REPLACE "[" "<open>" text "${text}")
string(REPLACE "]" "<close>" text "${text}")
string(REPLACE "\n" ";" text "${text}")
list(LENGTH text count)
if(count LESS 1000)
  message(FATAL_ERROR "the save has ${count} lines")
endif()
set(owned FALSE)
set(ownerless 0)
foreach(line IN LISTS text)
  if(line MATCHES "^[0-9]+={$")
    set(owned FALSE)
  elseif(line MATCHES "^    owner=" AND NOT line STREQUAL "    owner=\"XXX\"")
    set(owned TRUE)
  elseif(NOT owned AND line MATCHES "^    trade_goods=" AND NOT line STREQUAL "    trade_goods=unknown")
    math(EXPR ownerless "${ownerless} + 1")
  endif()
endforeach()
if(ownerless EQUAL 0)
  message(FATAL_ERROR "the save holds no province nobody owns with known goods")
endif()
