# A layer is one static library holding every source under its folder.
function(vorta_add_layer name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.c)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARGN})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()

# What every target of test code is compiled with, so that they can share one precompiled header.
function(vorta_test_code target)
  # Test code is mostly assertion macros and fixtures: generating optimised code and full
  # debug information for it was most of the build's time, while the libraries under test keep
  # the build type's flags. Line tables still name the file and line of a failure's stack.
  target_compile_options(${target} PRIVATE "$<$<CONFIG:RelWithDebInfo>:${VORTA_TEST_COMPILE_OPTIONS}>")
  # ccache keeps a compile that reads a precompiled header only when told that nothing of the
  # header's own macros or times matters (the header is made in the same build, just before).
  if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
    set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER
      "env;CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime;${CMAKE_CXX_COMPILER_LAUNCHER}")
  endif()
endfunction()

# One GoogleTest executable per layer; every test suite runs in its own process, and the whole
# executable runs once more as one process. The arguments after the folder are the libraries
# to link; SHARDS n splits that whole run into n processes (each takes every n-th test, from
# every fixture), so a large executable stays well inside the limit on a busy machine.
function(vorta_add_test_suite name dir)
  cmake_parse_arguments(PARSE_ARGV 2 arg "GENERATED" "SHARDS" "")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  # One main() for every suite, compiled once; it also makes the precompiled header every
  # suite's sources share (GoogleTest, GoogleMock and the standard headers most tests read),
  # rather than each parsing them anew.
  if(NOT TARGET vorta_test_main)
    add_library(vorta_test_main OBJECT ${CMAKE_CURRENT_SOURCE_DIR}/support/TestMain.cpp)
    # The platform layer's flags too (SDL's -D_REENTRANT): a header made without a macro the
    # suites define is not used by them.
    target_link_libraries(vorta_test_main PRIVATE platform GTest::gtest GTest::gmock)
    vorta_test_code(vorta_test_main)
    target_precompile_headers(vorta_test_main PRIVATE
      <gtest/gtest.h> <gmock/gmock.h>
      <algorithm> <chrono> <cmath> <filesystem> <fstream> <functional> <map> <memory>
      <optional> <set> <string> <thread> <vector>)
  endif()
  add_executable(${name} ${sources} $<TARGET_OBJECTS:vorta_test_main>)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  vorta_test_code(${name})
  target_precompile_headers(${name} REUSE_FROM vorta_test_main)
  target_compile_definitions(${name} PRIVATE VORTA_FIXTURES_DIR="${CMAKE_CURRENT_SOURCE_DIR}/fixtures")
  target_link_libraries(${name} PRIVATE ${arg_UNPARSED_ARGUMENTS} GTest::gtest GTest::gmock)
  # GENERATED: the suite's tests read placeholder files from the build's cache, which one test
  # fills first (tests/CMakeLists.txt); started together on an empty cache, each made them all.
  set(required "")
  set(fixture "")
  if(arg_GENERATED)
    set(required GeneratedFiles)
    set(fixture FIXTURES_REQUIRED ${required})
  endif()
  # One CTest test per suite of the executable, listed once it is linked: a process per test
  # paid a scene's whole set-up (its pictures decoded anew) for each of about 3,500 tests.
  set(suites_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake")
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D TEST_EXECUTABLE=$<TARGET_FILE:${name}> -D TEST_PREFIX=${name}.
      -D WORKING_DIR=${CMAKE_CURRENT_BINARY_DIR} -D CTEST_FILE=${suites_file} -D FIXTURE=${required}
      -P ${CMAKE_SOURCE_DIR}/cmake/GTestSuites.cmake
    BYPRODUCTS ${suites_file}
    VERBATIM)
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake")
  file(WRITE ${include_file}
    "if(EXISTS \"${suites_file}\")\n  include(\"${suites_file}\")\nelse()\n  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
  # The same tests once more, all in one process: state one test leaves in a singleton, the
  # environment or the working folder fails here. A suite whose every test starts the game in a
  # child process leaves nothing in this one, so playing the game again here would only repeat
  # its own process's run: such a suite says so beside its tests (GAME_IN_CHILD_PROCESS,
  # tests/support/GameInChildProcess.h) and VORTA_ALL_IN_ONE_PROCESS has the test's main()
  # leave every suite that did out of this run.
  set(all_in_one VORTA_ALL_IN_ONE_PROCESS=1)
  if(NOT arg_SHARDS OR arg_SHARDS LESS_EQUAL 1)
    add_test(NAME ${name}.AllInOneProcess COMMAND ${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${name}.AllInOneProcess PROPERTIES TIMEOUT 900 SKIP_RETURN_CODE 77 ${fixture}
      ENVIRONMENT ${all_in_one})
    return()
  endif()
  math(EXPR last "${arg_SHARDS} - 1")
  foreach(index RANGE ${last})
    math(EXPR number "${index} + 1")
    set(test ${name}.AllInOneProcess.${number}of${arg_SHARDS})
    add_test(NAME ${test} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${test} PROPERTIES TIMEOUT 900 SKIP_RETURN_CODE 77 ${fixture}
      ENVIRONMENT "${all_in_one};GTEST_TOTAL_SHARDS=${arg_SHARDS};GTEST_SHARD_INDEX=${index}")
  endforeach()
endfunction()
