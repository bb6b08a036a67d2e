# The committed sound effects are soundgen's: it writes them afresh into a
# folder of its own and every wave file of the data's sound folder must be
# byte for byte what it made (and it must make no file the data lacks).
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${SOUNDGEN} ${WORK} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "soundgen failed: ${result}")
endif()
file(GLOB made RELATIVE ${WORK}/sound ${WORK}/sound/*.wav)
file(GLOB committed RELATIVE ${DATA}/sound ${DATA}/sound/*.wav)
list(SORT made)
list(SORT committed)
if(NOT made STREQUAL committed)
  message(FATAL_ERROR "soundgen makes ${made}, the data holds ${committed}")
endif()
foreach(name ${made})
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/sound/${name} ${DATA}/sound/${name}
                  RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    message(FATAL_ERROR "data/sound/${name} is not what soundgen makes")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
