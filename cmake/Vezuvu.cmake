# Helper functions shared by every area's CMakeLists.

# vezuvu_add_library(Name [STATIC|SHARED] SOURCES ... [LIBS ...])
# A deliverable library: shared unless told otherwise. Its own folder is its
# public include path, so other areas include <area/Header.h> through the
# area prefix added below.
function(vezuvu_add_library name)
  cmake_parse_arguments(ARG "STATIC;SHARED" "" "SOURCES;LIBS" ${ARGN})
  set(kind SHARED)
  if(ARG_STATIC)
    set(kind STATIC)
  endif()
  add_library(${name} ${kind} ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC
    ${CMAKE_CURRENT_SOURCE_DIR}
    ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()

# vezuvu_add_program(Name SOURCES ... [LIBS ...])
function(vezuvu_add_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
endfunction()

# vezuvu_add_test(Name SOURCES ... [LIBS ...])
# One GoogleTest executable per deliverable; each case becomes a ctest test,
# listed when ctest runs so that building never starts a test program.
function(vezuvu_add_test name)
  if(NOT VEZUVU_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} VezuvuTestSupport GTest::gtest GTest::gmock)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)
endfunction()

# vezuvu_add_bench(Name SOURCES ... [LIBS ...])
function(vezuvu_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
endfunction()

# vezuvu_add_subfolders()
# Adds every subfolder of the current folder that has a CMakeLists.txt: an
# area with one folder per deliverable grows without editing its parent.
function(vezuvu_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(child STREQUAL "tests" AND NOT VEZUVU_TESTS)
      continue()
    endif()
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# vezuvu_add_tests_folder()
# Adds the current folder's tests/ when tests are built: test folders make
# test-only libraries and set properties on test targets, which a build
# without tests (./run) must not see.
function(vezuvu_add_tests_folder)
  if(VEZUVU_TESTS)
    add_subdirectory(tests)
  endif()
endfunction()
