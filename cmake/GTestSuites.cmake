# Run after a test executable is linked (cmake -P): writes CTEST_FILE with one CTest test per
# GoogleTest suite of TEST_EXECUTABLE, named TEST_PREFIX<suite>, each suite in a process of its
# own with its tests in a shuffled, fixed order (the all-in-one run keeps the written order, so
# a test that passes only after another of its suite fails in one of the two).
#
#   -D TEST_EXECUTABLE=... -D TEST_PREFIX=... -D WORKING_DIR=... -D CTEST_FILE=...
#   -D FIXTURE=<fixture the tests require, or empty>
cmake_minimum_required(VERSION 3.20)

execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
  WORKING_DIRECTORY "${WORKING_DIR}"
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors
  RESULT_VARIABLE status
  TIMEOUT 60)
if(NOT status EQUAL 0)
  file(REMOVE "${CTEST_FILE}")
  message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed (${status}):\n${errors}")
endif()

# Only suite lines matter; a parameter printed on a test line may hold a semicolon.
string(REPLACE ";" "," listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(script "")
set(count 0)
foreach(line IN LISTS lines)
  # "Suite." or "Prefix/Suite/0.  # TypeParam = ..."; test lines start with spaces.
  if(NOT line MATCHES "^([^ ]+)\\.( .*)?$")
    continue()
  endif()
  set(suite "${CMAKE_MATCH_1}")
  set(test "${TEST_PREFIX}${suite}")
  string(APPEND script
    "add_test([==[${test}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==] "
    "--gtest_shuffle --gtest_random_seed=1)\n"
    "set_tests_properties([==[${test}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIR}]==] TIMEOUT 3600 SKIP_RETURN_CODE 77")
  if(FIXTURE)
    string(APPEND script " FIXTURES_REQUIRED ${FIXTURE}")
  endif()
  string(APPEND script ")\n")
  math(EXPR count "${count} + 1")
endforeach()
if(count EQUAL 0)
  message(FATAL_ERROR "${TEST_EXECUTABLE} lists no test suite")
endif()
file(WRITE "${CTEST_FILE}" "${script}")
