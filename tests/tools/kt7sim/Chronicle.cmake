# The end-of-game chronicle written by kt7sim --chronicle. The fixture world:
# the tiny world WORLDGEN makes with the chronicle fixture's histories
# (FIXTURE: Countries, Provinces and Wars files put in place of the
# generated ones of the same country, province or, for the wars, of every
# generated war of Velmar) and its faith of the group "christian" added to
# the rules. Its start (seed 1) saved and loaded again, Velmar's chronicle
# with no day played must hold the golden START's bytes; a second process
# writes the same bytes, and the save written after the chronicle equals
# the one written before it. Then the plain tiny world played ten years as
# TEN_YEARS_TAG with ORDERS (a decision that changes the government and the
# ruler, a war won with a province), saved, loaded and told must hold the
# golden TEN_YEARS's bytes, as the run told it at its own end.
# KT7SIM_WRITE_GOLDEN set: the goldens are written instead.
include(${CMAKE_CURRENT_LIST_DIR}/Kt7simSteps.cmake)
kt7sim_fresh_work()

kt7sim_tiny_world(fixture)
set(history ${WORK}/fixture/history)
file(GLOB generated_wars "${history}/wars/*.txt")
foreach(war ${generated_wars})
  file(READ ${war} text)
  if(text MATCHES "\"VEL\"")
    file(REMOVE ${war})
  endif()
endforeach()
foreach(folder Countries Provinces Wars)
  string(TOLOWER ${folder} target)
  file(GLOB files "${FIXTURE}/${folder}/*.txt")
  foreach(file ${files})
    get_filename_component(name ${file} NAME)
    string(REGEX MATCH "^[^ ]+ " key "${name}")
    if(NOT folder STREQUAL "Wars")
      file(GLOB same "${history}/${target}/${key}*")
      if(same)
        file(REMOVE ${same})
      endif()
    endif()
    file(COPY ${file} DESTINATION ${history}/${target})
  endforeach()
endforeach()
file(READ ${FIXTURE}/common/religion.txt faith)
file(APPEND ${WORK}/fixture/common/religion.txt "${faith}")

kt7sim_run("fixture start" --world fixture --seed 1 --months 0 --play VEL --save start.kt7)
kt7sim_run("fixture chronicle" --world fixture --load start.kt7 --seed 1 --months 0 --play VEL
           --chronicle start.chronicle --save after.kt7)
kt7sim_run("fixture chronicle again" --world fixture --load start.kt7 --seed 1 --months 0 --play VEL
           --chronicle again.chronicle)
kt7sim_run("fixture saved without chronicle" --world fixture --load start.kt7 --seed 1 --months 0 --play VEL
           --save before.kt7)
kt7sim_same(start.chronicle again.chronicle "the chronicle told by two processes")
kt7sim_same(before.kt7 after.kt7 "the saves written without and with the chronicle")
file(READ ${WORK}/start.chronicle told)
set(GOLDEN ${START})
kt7sim_golden("${told}" chronicle-start "the fixture's chronicle at its start")

if(DEFINED TEN_YEARS)
  kt7sim_tiny_world(tiny)
  kt7sim_run("ten years" --world tiny --seed 1 --months 120 --play ${TEN_YEARS_TAG} --orders ${ORDERS}
             --answer decline --save ten.kt7 --chronicle played.chronicle)
  kt7sim_run("ten years told" --world tiny --load ten.kt7 --seed 1 --months 0 --play ${TEN_YEARS_TAG}
             --chronicle ten.chronicle)
  kt7sim_same(played.chronicle ten.chronicle "the chronicle at the run's end and from its save")
  file(READ ${WORK}/ten.chronicle told)
  set(GOLDEN ${TEN_YEARS})
  kt7sim_golden("${told}" chronicle-ten-years "the ten years' chronicle")
endif()
