# A small history of two revisions in a temporary folder, for the tests of
# what the build and ./test make of a clone: sets top (the folder), earlier
# (the first revision's id) and origin (the clone that holds both), and
# gives git(folder args...), whose output lands in git_out, and
# take_row(row variables...) for the tests' tables.

string(RANDOM LENGTH 8 token)
set(top "$ENV{TMPDIR}")
if(NOT top)
  set(top /tmp)
endif()
set(top "${top}/vezuvu-revisions-${token}")
file(MAKE_DIRECTORY ${top})
# Nothing above the folder is taken for the clone it sits in.
set(ENV{GIT_CEILING_DIRECTORIES} "${top}")
find_package(Git REQUIRED)

function(git folder)
  execute_process(COMMAND ${GIT_EXECUTABLE} -c user.name=Test -c user.email=test@example.invalid ${ARGN}
                  WORKING_DIRECTORY ${folder} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT result EQUAL 0)
    file(REMOVE_RECURSE ${top})
    message(FATAL_ERROR "git ${ARGN} in ${folder}: ${err}")
  endif()
  set(git_out "${out}" PARENT_SCOPE)
endfunction()

set(origin ${top}/origin)
file(MAKE_DIRECTORY ${origin})
git(${origin} init -q)
file(WRITE ${origin}/rule.txt "earlier\n")
git(${origin} add rule.txt)
git(${origin} commit -q -m earlier)
git(${origin} rev-parse HEAD)
set(earlier ${git_out})
file(WRITE ${origin}/rule.txt "now\n")
git(${origin} commit -q -a -m now)

# Sets the variables named to the fields of a table's row, apart by "|".
function(take_row row)
  string(REPLACE "|" ";" fields "${row}")
  set(index 0)
  foreach(variable ${ARGN})
    list(GET fields ${index} value)
    set(${variable} "${value}" PARENT_SCOPE)
    math(EXPR index "${index} + 1")
  endforeach()
endfunction()
