# The tiny world the windowed game's scripts play: a copy of DATA in
# WORK/world, without what a run leaves there, with worldgen's tiny world
# (seed 1) written over it.
file(COPY ${DATA}/ DESTINATION ${WORK}/world
     PATTERN "logs" EXCLUDE PATTERN "cache" EXCLUDE PATTERN "kt7game.lock" EXCLUDE PATTERN "flagfiles.*" EXCLUDE
     PATTERN "settings.txt*" EXCLUDE PATTERN "save games" EXCLUDE PATTERN "Screenshots" EXCLUDE
     PATTERN "messagetypes_custom.txt" EXCLUDE)
execute_process(COMMAND ${WORLDGEN} --size tiny --seed 1 --out ${WORK}/world
                RESULT_VARIABLE code ERROR_VARIABLE errors OUTPUT_QUIET)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "worldgen exited with ${code}\n${errors}")
endif()
