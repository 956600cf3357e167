# What the comparisons with an earlier rule are told where its revision
# cannot be had: a clone with the history, a shallow clone, a clone that
# lacks the revision and a tree that is no clone, each made here from one
# small history of two revisions.
cmake_minimum_required(VERSION 3.25)
include(${VEZUVU_HELPERS})
include(${CMAKE_CURRENT_LIST_DIR}/TwoRevisions.cmake)

file(MAKE_DIRECTORY ${top}/exported)
git(${top} clone -q --depth 1 file://${top}/origin shallow)
file(WRITE ${top}/exported/rule.txt "now\n")
set(unknown 0123456789abcdef0123456789abcdef01234567)

# Rows: name|folder|revision|texts the answer holds, apart by ^ (none: the
# revision is there).
set(rows
  "the revision in a clone with its history|origin|${earlier}|"
  "a shallow clone|shallow|${earlier}|${earlier}^git fetch --unshallow^git fetch origin ${earlier}"
  "a revision no clone of the project has|origin|${unknown}|${unknown}^not in this clone^git fetch origin ${unknown}"
  "an exported tree|exported|${earlier}|${earlier}^no git clone^git clone")
foreach(row ${rows})
  take_row("${row}" name folder revision expected)
  string(REPLACE "^" ";" expected "${expected}")
  set(PROJECT_SOURCE_DIR ${top}/${folder})
  vezuvu_revision_missing(missing ${revision})
  if(expected STREQUAL "" AND NOT missing STREQUAL "")
    message(SEND_ERROR "${name}: told missing: ${missing}")
  endif()
  if(NOT expected STREQUAL "" AND missing STREQUAL "")
    message(SEND_ERROR "${name}: not told missing")
  endif()
  foreach(text ${expected})
    string(FIND "${missing}" "${text}" at)
    if(at LESS 0)
      message(SEND_ERROR "${name}: \"${missing}\" does not say \"${text}\"")
    endif()
  endforeach()
endforeach()
file(REMOVE_RECURSE ${top})
