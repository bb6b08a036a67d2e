# Ten years of seed 7 of the default world with the armies on the march: the
# world starts without armies, so the orders are made here from the second
# year's last dump (the armies raised by then) and the set-up dump (who owns
# what), one per army of a country that owns land, to the highest province
# its country owns other than where the army stands (some of them
# unreachable, refused), posted the day after that dump. Two processes give the
# same save; the fifth year's save is written again as read; two processes
# continuing from it agree on every day's hash; the pirates' fleets are seen
# in more than one province over the years.
include(${CMAKE_CURRENT_LIST_DIR}/Kt7simSteps.cmake)
kt7sim_fresh_work()
kt7sim_copy_world(world)

kt7sim_run("set-up dump" --world world --seed 7 --months 0 --dump setup.dump)
file(STRINGS ${WORK}/setup.dump lines)
set(owned_by "")
foreach(line IN LISTS lines)
  if(line MATCHES "^province ([0-9]+) owner ([A-Z][A-Z][A-Z]) ")
    set(owner ${CMAKE_MATCH_2})
    if(NOT owner STREQUAL "---")
      # The highest id last: the provinces come in id order.
      set(highest_${owner} ${CMAKE_MATCH_1})
      list(APPEND owned_by ${owner})
    endif()
  endif()
endforeach()
kt7sim_run("two years" --world world --seed 7 --months 24 --dump y2.dump)
file(STRINGS ${WORK}/y2.dump lines)
# Only the last month's block: the units as they stand then.
set(last_month "")
set(armies "")
foreach(line IN LISTS lines)
  if(line MATCHES "^month ([0-9]+)\\.([0-9]+)\\.1 ")
    set(last_month "${CMAKE_MATCH_1}.${CMAKE_MATCH_2}")
    set(armies "")
  elseif(line MATCHES "^unit [A-Z][A-Z][A-Z] army ")
    list(APPEND armies "${line}")
  endif()
endforeach()
set(orders "# Made by MarchingYears.cmake from the dumps.\r\n${last_month}.2 = {\r\n")
set(ordered 0)
foreach(line IN LISTS armies)
  if(line MATCHES "^unit ([A-Z][A-Z][A-Z]) army ([0-9]+)\\.([0-9]+) \"[^\"]*\" at ([0-9]+) ")
    set(tag ${CMAKE_MATCH_1})
    set(type ${CMAKE_MATCH_2})
    set(id ${CMAKE_MATCH_3})
    set(at ${CMAKE_MATCH_4})
    if(DEFINED highest_${tag} AND NOT highest_${tag} STREQUAL at)
      string(APPEND orders "\tmove_order = { unit = { id = ${id} type = ${type} } province = ${highest_${tag}} location = ${at} clear = yes }\r\n")
      math(EXPR ordered "${ordered} + 1")
    endif()
  endif()
endforeach()
string(APPEND orders "}\r\n")
if(ordered LESS 5)
  message(FATAL_ERROR "only ${ordered} armies were ordered to march")
endif()
file(WRITE ${WORK}/march.txt "${orders}")

foreach(run first second)
  kt7sim_run("${run} run" --world world --seed 7 --orders march.txt --months 120 --save ${run}.save)
endforeach()
kt7sim_same(first.save second.save "two processes marching ten years")

kt7sim_run("five years" --world world --seed 7 --orders march.txt --months 60 --save y5.save --dump y5.dump)
kt7sim_run("written again" --world world --load y5.save --seed 7 --months 0 --resave y5again.save)
kt7sim_same(y5.save y5again.save "the fifth year's save written again as read")
foreach(run one two)
  kt7sim_run("continued ${run}" --world world --load y5.save --seed 7 --months 12 --hash-log ${run}.hashes)
endforeach()
kt7sim_same(one.hashes two.hashes "two processes continuing from the fifth year")

# The pirates' fleets move: in the fifth year's monthly dumps some pirate
# fleet stands in more than one province.
file(STRINGS ${WORK}/y5.dump fleets REGEX "^unit PIR navy ")
set(moved FALSE)
foreach(line IN LISTS fleets)
  if(line MATCHES "^unit PIR navy ([0-9.]+) \"[^\"]*\" at ([0-9]+) ")
    string(REPLACE "." "_" fleet ${CMAKE_MATCH_1})
    if(DEFINED seen_${fleet} AND NOT seen_${fleet} STREQUAL CMAKE_MATCH_2)
      set(moved TRUE)
    endif()
    set(seen_${fleet} ${CMAKE_MATCH_2})
  endif()
endforeach()
if(NOT moved)
  message(FATAL_ERROR "no pirate fleet was seen in two provinces in five years")
endif()
