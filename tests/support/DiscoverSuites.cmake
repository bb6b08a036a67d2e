# Writes CTEST_FILE: a ctest test per GoogleTest suite of the program
# TEST_EXECUTABLE, named PROGRAM.Suite and running the suite's tests in one
# process (its fixtures' suite set-up done once, not once per test), in
# WORKING_DIR, each given the properties in TEST_PROPERTIES. A disabled test
# keeps a disabled ctest test of its own (Suite.Test), as it had before: the
# full-size checks are run by hand with --gtest_also_run_disabled_tests.
# Run after every link of the program (a custom command after the build).

execute_process(COMMAND ${TEST_EXECUTABLE} --gtest_list_tests
                WORKING_DIRECTORY ${WORKING_DIR}
                TIMEOUT ${DISCOVERY_TIMEOUT}
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  file(REMOVE ${CTEST_FILE})
  message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests exited with ${code}\n${listing}${errors}")
endif()

# One [=[...]=] bracket argument per word, so no name is read as a list.
function(kt7_suites_quote out)
  set(words)
  foreach(word ${ARGN})
    string(APPEND words " [==[${word}]==]")
  endforeach()
  set(${out} "${words}" PARENT_SCOPE)
endfunction()

kt7_suites_quote(properties ${TEST_PROPERTIES})
set(script "")
set(suite "")
set(runs FALSE)
# A suite's test is written once its listing ends (the next suite or the end).
macro(kt7_suites_close)
  if(NOT suite STREQUAL "" AND runs)
    kt7_suites_quote(command ${TEST_EXECUTABLE} "--gtest_filter=${suite}.*")
    string(APPEND script "add_test([==[${PROGRAM}.${suite}]==]${command})\n"
           "set_tests_properties([==[${PROGRAM}.${suite}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIR}]==]${properties})\n")
  endif()
endmacro()

string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
foreach(line ${lines})
  # Parameterised suites and cases carry a comment with their type or value.
  string(REGEX REPLACE " +#.*$" "" line "${line}")
  if(line MATCHES "^([^ ]+)\\.$")
    kt7_suites_close()
    set(suite ${CMAKE_MATCH_1})
    set(runs FALSE)
  elseif(line MATCHES "^  ([^ ]+)$" AND NOT suite STREQUAL "")
    set(test ${CMAKE_MATCH_1})
    if(suite MATCHES "^DISABLED_" OR test MATCHES "^DISABLED_")
      string(REGEX REPLACE "^DISABLED_" "" shown_suite "${suite}")
      string(REGEX REPLACE "^DISABLED_" "" shown_test "${test}")
      set(name "${shown_suite}.${shown_test}")
      kt7_suites_quote(command ${TEST_EXECUTABLE} "--gtest_filter=${suite}.${test}" --gtest_also_run_disabled_tests)
      string(APPEND script "add_test([==[${name}]==]${command})\n"
             "set_tests_properties([==[${name}]==] PROPERTIES DISABLED TRUE WORKING_DIRECTORY [==[${WORKING_DIR}]==]${properties})\n")
    else()
      set(runs TRUE)
    endif()
  endif()
endforeach()
kt7_suites_close()
file(WRITE ${CTEST_FILE} "${script}")
