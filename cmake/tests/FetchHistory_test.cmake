# What tools/fetch-history, which ./test runs first, makes of a clone: a
# shallow one is given its origin's history and says so; one whose origin
# is out of reach is left as it is, says so and lets the run go on; a whole
# clone and an exported tree are left alone without a word.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/TwoRevisions.cmake)

git(${top} clone -q --depth 1 file://${origin} deepened)
git(${top} clone -q --depth 1 file://${origin} stranded)
git(${top}/stranded remote set-url origin file://${top}/gone)
file(MAKE_DIRECTORY ${top}/exported)

# Rows: name|folder|what it says (none: nothing)|whether the earlier
# revision is there after.
set(rows
  "a shallow clone whose origin has the history|deepened|fetched|TRUE"
  "a shallow clone whose origin is out of reach|stranded|could not give it|FALSE"
  "a whole clone|origin||TRUE"
  "an exported tree|exported||FALSE")
foreach(row ${rows})
  take_row("${row}" name folder says there)
  execute_process(COMMAND ${FETCH_HISTORY} ${top}/${folder}
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL 0)
    message(SEND_ERROR "${name}: ended with ${result}, so ./test would stop: ${out}${err}")
  endif()
  if(says STREQUAL "" AND NOT out STREQUAL "")
    message(SEND_ERROR "${name}: said \"${out}\"")
  endif()
  string(FIND "${out}" "${says}" at)
  if(NOT says STREQUAL "" AND at LESS 0)
    message(SEND_ERROR "${name}: \"${out}\" does not say \"${says}\"")
  endif()
  execute_process(COMMAND ${GIT_EXECUTABLE} cat-file -e "${earlier}^{commit}" WORKING_DIRECTORY ${top}/${folder}
                  RESULT_VARIABLE present OUTPUT_QUIET ERROR_QUIET)
  if(there AND NOT present EQUAL 0)
    message(SEND_ERROR "${name}: the earlier revision is not there")
  endif()
endforeach()
file(REMOVE_RECURSE ${top})
