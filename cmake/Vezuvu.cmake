# Helper functions shared by every area's CMakeLists.

# Precompiled headers: the Qt and standard headers nearly every file
# includes, compiled once and reused by every target of a kind. Reuse needs
# the same compile flags, and libraries (-fPIC) and test programs (-fPIE)
# differ, so each kind has a host of its own; test programs add GoogleTest.
# Only headers from outside the tree go in, so a change in the tree never
# rebuilds them, and no path of the checkout ends up in them.
option(VEZUVU_PCH "Build with precompiled headers" ON)
set(VEZUVU_PCH_HEADERS
  <algorithm> <functional> <memory> <optional> <utility> <vector>
  <QByteArray> <QDateTime> <QDebug> <QFile> <QHash> <QList> <QMap> <QObject>
  <QPointer> <QSet> <QString> <QStringList> <QTimer> <QVariant>)

# vezuvu_make_pch_hosts(): called once, after GoogleTest is found.
function(vezuvu_make_pch_hosts)
  if(NOT VEZUVU_PCH)
    return()
  endif()
  add_library(VezuvuPchLibrary OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch/pch_host.cpp)
  target_link_libraries(VezuvuPchLibrary PRIVATE Qt6::Core)
  target_precompile_headers(VezuvuPchLibrary PRIVATE ${VEZUVU_PCH_HEADERS})
  if(VEZUVU_TESTS)
    add_executable(VezuvuPchTest EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/cmake/pch/pch_host_main.cpp)
    target_link_libraries(VezuvuPchTest PRIVATE Qt6::Widgets GTest::gtest GTest::gmock)
    target_precompile_headers(VezuvuPchTest PRIVATE ${VEZUVU_PCH_HEADERS} <QWidget> <gtest/gtest.h>)
  endif()
endfunction()

# vezuvu_reuse_pch(Target Host): the target reuses the host's headers.
function(vezuvu_reuse_pch target host)
  if(VEZUVU_PCH AND TARGET ${host})
    target_precompile_headers(${target} REUSE_FROM ${host})
    # Most targets declare no Qt object, and their moc output file is then
    # empty: loading the headers for it would take seconds.
    set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp
      PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  endif()
endfunction()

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
  vezuvu_reuse_pch(${name} VezuvuPchLibrary)
endfunction()

# vezuvu_add_program(Name SOURCES ... [LIBS ...])
function(vezuvu_add_program name)
  cmake_parse_arguments(ARG "SERIAL" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  # The suite's own programs, not the stand-ins that tests build.
  if(NOT CMAKE_CURRENT_SOURCE_DIR MATCHES "/tests$")
    set_property(GLOBAL APPEND PROPERTY VEZUVU_PROGRAMS ${name})
  endif()
endfunction()

# vezuvu_list_programs(Target): gives the test target the suite's programs
# as VEZUVU_PROGRAMS in <VezuvuPrograms.h>, rows of {name, path}, and the
# executables the tree builds outside its tests as VEZUVU_BUILT_PROGRAMS,
# names; builds the programs before it. Called once every area has joined
# the build.
function(vezuvu_list_programs target)
  get_property(programs GLOBAL PROPERTY VEZUVU_PROGRAMS)
  set(rows "")
  foreach(program ${programs})
    string(APPEND rows "    {\"${program}\", \"$<TARGET_FILE_NAME:${program}>\"}, \\\n")
  endforeach()
  # Every executable the tree builds from sources outside tests, benchmarks
  # and the build's own helpers (the list encoding judgement's tool among
  # them), however it was added: the test holds the list above to it, so a
  # program that misses the list is found.
  set(built "")
  set(folders ${PROJECT_SOURCE_DIR})
  while(folders)
    list(POP_FRONT folders folder)
    get_property(children DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    list(APPEND folders ${children})
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(candidate ${targets})
      get_target_property(kind ${candidate} TYPE)
      if(NOT kind STREQUAL "EXECUTABLE")
        continue()
      endif()
      get_target_property(sources ${candidate} SOURCES)
      get_target_property(home ${candidate} SOURCE_DIR)
      set(helper FALSE)
      foreach(source ${sources})
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${home} OUTPUT_VARIABLE where)
        file(RELATIVE_PATH where ${PROJECT_SOURCE_DIR} ${where})
        if(where MATCHES "(^|/)(tests|bench|cmake)/" OR where MATCHES "^tools/list-encoding/")
          set(helper TRUE)
        endif()
      endforeach()
      if(NOT helper)
        string(APPEND built "    \"${candidate}\", \\\n")
      endif()
    endforeach()
  endwhile()
  set(header ${CMAKE_BINARY_DIR}/generated/${target}/VezuvuPrograms.h)
  file(GENERATE OUTPUT ${header} CONTENT
    "#pragma once\n#define VEZUVU_PROGRAMS \\\n${rows}\n#define VEZUVU_BUILT_PROGRAMS \\\n${built}\n")
  target_include_directories(${target} PRIVATE ${CMAKE_BINARY_DIR}/generated/${target})
  add_dependencies(${target} ${programs})
endfunction()

# vezuvu_add_test(Name [SERIAL] [TIMEOUT seconds] SOURCES ... [LIBS ...])
# One GoogleTest executable per deliverable; each case becomes a ctest test,
# listed when ctest runs so that building never starts a test program.
# TIMEOUT: for a program whose cases play whole days or enumerate a code
# page, which a machine kept busy by other tests slows past the usual 120 s.
function(vezuvu_add_test name)
  if(NOT VEZUVU_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "SERIAL" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} VezuvuTestSupport GTest::gtest GTest::gmock)
  vezuvu_reuse_pch(${name} VezuvuPchTest)
  if(VEZUVU_UNITY STREQUAL "tests")
    set_property(TARGET ${name} PROPERTY UNITY_BUILD ON)
  endif()
  if(NOT VEZUVU_UNITY STREQUAL "off" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # Batched, every test source is an included file to GCC, so a fixture in
    # an anonymous namespace with its tests after the namespace reads to it
    # as a header's type leaking out.
    target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
  endif()
  # SERIAL: cases whose several programs share one display server, which a
  # machine kept busy by other tests leaves too little time to answer them.
  set(serial FALSE)
  if(ARG_SERIAL)
    set(serial TRUE)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    # A sanitized program lists its cases slowly while ctest keeps every
    # core busy: a listing cut short would fail the whole program.
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT ${ARG_TIMEOUT} RUN_SERIAL ${serial})
endfunction()

# vezuvu_add_bench(Name SOURCES ... [LIBS ...])
function(vezuvu_add_bench name)
  cmake_parse_arguments(ARG "SERIAL" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR})
  # Benchmarks write their events with the tree's tools/make-event.
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} VezuvuSourceTree benchmark::benchmark)
endfunction()

# vezuvu_add_bench_base(Name REVISION rev DEFINITION macro FILES path...
#                       [SUFFIX suffix] [REPLACE from to ...])
# Sources of an earlier revision built into target Name beside this tree's,
# so that both run in one program: each file is taken from git at the
# revision, the replacements are made in it in order (names of its own,
# so that it meets nothing of this tree), and it is written into the build
# folder as <stem><suffix><extension> (suffix Base unless given, another for
# each further revision of the same files) and compiled with the target,
# which then sees the macro defined and includes their headers by those
# names. Where the revision cannot be had (no git, a shallow clone, an
# exported tree), the target is built all the same and sees <macro>_MISSING
# instead: a text that names the revision and how to fetch it, for the
# comparison to give as its reason to skip; configure says so in one line
# per revision.
function(vezuvu_add_bench_base name)
  cmake_parse_arguments(ARG "" "REVISION;DEFINITION;SUFFIX" "FILES;REPLACE" ${ARGN})
  if(NOT ARG_SUFFIX)
    set(ARG_SUFFIX Base)
  endif()
  # The macro's name, without the value a definition may give it.
  string(REGEX REPLACE "=.*" "" macro "${ARG_DEFINITION}")
  vezuvu_revision_missing(missing ${ARG_REVISION})
  if(missing)
    vezuvu_base_missing(${name} ${macro} ${ARG_REVISION} "${missing}")
    return()
  endif()
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/${name}-base)
  set(made)
  foreach(path ${ARG_FILES})
    execute_process(COMMAND ${GIT_EXECUTABLE} show ${ARG_REVISION}:${path}
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE source RESULT_VARIABLE shown ERROR_QUIET)
    if(NOT shown EQUAL 0)
      # The revision is here and the file is not: named before it was
      # written, or a partial clone that cannot fetch it now.
      vezuvu_base_missing(${name} ${macro} ${ARG_REVISION}
                          "revision ${ARG_REVISION} gives no ${path} here (name a revision that has it, or git fetch origin ${ARG_REVISION}, then configure again)")
      return()
    endif()
    set(replace "${ARG_REPLACE}")
    while(NOT replace STREQUAL "")
      list(POP_FRONT replace from to)
      string(REPLACE "${from}" "${to}" source "${source}")
    endwhile()
    get_filename_component(stem ${path} NAME_WE)
    get_filename_component(extension ${path} LAST_EXT)
    # Rewritten only when changed, so that a new configure compiles nothing.
    set(made_file ${folder}/${stem}${ARG_SUFFIX}${extension})
    file(WRITE ${made_file}.new "${source}")
    file(COPY_FILE ${made_file}.new ${made_file} ONLY_IF_DIFFERENT)
    file(REMOVE ${made_file}.new)
    list(APPEND made ${made_file})
  endforeach()
  target_sources(${name} PRIVATE ${made})
  target_include_directories(${name} PRIVATE ${folder})
  target_compile_definitions(${name} PRIVATE ${ARG_DEFINITION})
endfunction()

# vezuvu_base_missing(Name macro revision why)
# Target Name is built without the revision's files: it sees <macro>_MISSING
# as why, and configure names the revision, once, at its end.
function(vezuvu_base_missing name macro revision why)
  target_compile_definitions(${name} PRIVATE "${macro}_MISSING=\"${why}\"")
  set_property(GLOBAL APPEND PROPERTY VEZUVU_MISSING_REVISIONS ${revision})
  set_property(GLOBAL APPEND PROPERTY VEZUVU_MISSING_${revision} ${name})
  set_property(GLOBAL PROPERTY VEZUVU_MISSING_${revision}_WHY "${why}")
  # Told once, at the end of configure, when every comparison is added.
  get_property(told GLOBAL PROPERTY VEZUVU_MISSING_TOLD)
  if(NOT told)
    set_property(GLOBAL PROPERTY VEZUVU_MISSING_TOLD TRUE)
    cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL vezuvu_tell_missing_revisions)
  endif()
endfunction()

# vezuvu_revision_missing(out revision)
# Sets out to why the revision's files cannot be taken from git here, with
# the command that gives them, or to "" when they can. GIT_EXECUTABLE, when
# found, is left set in the caller.
function(vezuvu_revision_missing out revision)
  find_package(Git QUIET)
  if(NOT GIT_FOUND)
    set(${out} "revision ${revision} is not built in: git is not installed (install git, then configure again)" PARENT_SCOPE)
    return()
  endif()
  set(GIT_EXECUTABLE ${GIT_EXECUTABLE} PARENT_SCOPE)
  execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --is-shallow-repository
                  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE shallow RESULT_VARIABLE inClone
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT inClone EQUAL 0)
    set(${out} "revision ${revision} is not built in: this tree is no git clone (take one with git clone, then configure again)" PARENT_SCOPE)
    return()
  endif()
  execute_process(COMMAND ${GIT_EXECUTABLE} cat-file -e "${revision}^{commit}"
                  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} RESULT_VARIABLE present OUTPUT_QUIET ERROR_QUIET)
  if(present EQUAL 0)
    set(${out} "" PARENT_SCOPE)
  elseif(shallow STREQUAL "true")
    set(${out} "revision ${revision} is not in this shallow clone (git fetch --unshallow, or git fetch origin ${revision}, then configure again)" PARENT_SCOPE)
  else()
    set(${out} "revision ${revision} is not in this clone (git fetch origin ${revision}, then configure again)" PARENT_SCOPE)
  endif()
endfunction()

# One line for each revision that could not be had, naming what it leaves
# without its comparison.
function(vezuvu_tell_missing_revisions)
  get_property(revisions GLOBAL PROPERTY VEZUVU_MISSING_REVISIONS)
  list(REMOVE_DUPLICATES revisions)
  foreach(revision ${revisions})
    get_property(targets GLOBAL PROPERTY VEZUVU_MISSING_${revision})
    get_property(why GLOBAL PROPERTY VEZUVU_MISSING_${revision}_WHY)
    list(REMOVE_DUPLICATES targets)
    list(JOIN targets ", " named)
    message(NOTICE "Compared without their earlier rule (${named}): ${why}")
  endforeach()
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
