# Writes a CTest file with one test per GoogleTest suite of a test program:
# the suite's tests run together in one process (--gtest_filter=SUITE.*).
# Run after each build of the program:
#   cmake -D TEST_EXECUTABLE=... -D CTEST_FILE=... -D TEST_TIMEOUT=... -P vxTestSuites.cmake
# Under the sanitizers a process costs about a second before its first test
# (the sanitizers' start-up, the GL driver's libraries and their code
# generator, the leak check at exit), so a process a suite rather than a
# process a test takes that cost some 150 times instead of some 1,100.
execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
                OUTPUT_VARIABLE listing RESULT_VARIABLE result ERROR_VARIABLE errors TIMEOUT 60)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed (${result}): ${errors}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(content "")
foreach(line IN LISTS lines)
  # A suite line starts in the first column and ends in a dot (a typed or
  # parameterised suite may follow it with a comment).
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    string(APPEND content "add_test([=[${suite}]=] [=[${TEST_EXECUTABLE}]=] [=[--gtest_filter=${suite}.*]=])\n")
    string(APPEND content "set_tests_properties([=[${suite}]=] PROPERTIES TIMEOUT ${TEST_TIMEOUT})\n")
  endif()
endforeach()
file(WRITE "${CTEST_FILE}" "${content}")
