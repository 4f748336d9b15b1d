cmake_minimum_required(VERSION 3.25)
# The commit a build records (cmake/Commit.cmake), in each kind of tree:
# a clone (git's HEAD); the sources copied into a folder of another
# repository, as a distribution's packaging keeps them (never that
# repository's commit: "unknown"); a source archive made by git archive
# (the commit its SourceCommit.txt carries), inside another repository
# too; and the commit given, which wins over all.
# Run with -DSOURCE_DIR=<the project's sources> -DSCRATCH=<an empty folder to use>
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
set(git git -c user.name=test -c user.email=test@example.org -c init.defaultBranch=main
        -c commit.gpgsign=false)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(failed)
    message(FATAL_ERROR "${ARGN}: ${out}")
  endif()
endfunction()

# A repository of its own: the project's Commit.cmake and SourceCommit.txt
# as a clone holds it, git's placeholder (the sources tested may be an
# archive's, where it holds a commit), with its export-subst attribute.
function(make_repository folder)
  file(MAKE_DIRECTORY ${folder}/cmake)
  file(COPY ${SOURCE_DIR}/cmake/Commit.cmake DESTINATION ${folder}/cmake)
  file(WRITE ${folder}/cmake/SourceCommit.txt "$Format:%H$\n")
  file(COPY ${SOURCE_DIR}/.gitattributes DESTINATION ${folder})
  run(${git} -C ${folder} init -q)
  run(${git} -C ${folder} add -A)
  run(${git} -C ${folder} commit -q -m tree)
endfunction()

# The commit Commit.cmake records for the tree in folder.
function(recorded folder out)
  set(header ${SCRATCH}/commit.h)
  file(REMOVE ${header})
  run(${CMAKE_COMMAND} -DSOURCE_DIR=${folder} -DOUTPUT=${header} ${ARGN}
      -P ${folder}/cmake/Commit.cmake)
  file(STRINGS ${header} line REGEX "^#define TARVOCK_COMMIT ")
  string(REGEX REPLACE "^#define TARVOCK_COMMIT \"(.*)\"$" "\\1" commit "${line}")
  set(${out} "${commit}" PARENT_SCOPE)
endfunction()

set(problems "")
function(expect what got wanted)
  if(got STREQUAL wanted)
    message(STATUS "${what}: ${got}")
  else()
    set(problems "${problems}${what}: recorded \"${got}\", expected \"${wanted}\"\n" PARENT_SCOPE)
  endif()
endfunction()

make_repository(${SCRATCH}/clone)
execute_process(COMMAND git -C ${SCRATCH}/clone rev-parse HEAD OUTPUT_VARIABLE head
                OUTPUT_STRIP_TRAILING_WHITESPACE)
string(SUBSTRING ${head} 0 12 head)

# The packaging repository holds a copy of the tree and an archive of it.
make_repository(${SCRATCH}/packaging)
file(COPY ${SCRATCH}/clone/cmake DESTINATION ${SCRATCH}/packaging/copied)
run(git -C ${SCRATCH}/clone archive --format=tar --prefix=archived/ -o ${SCRATCH}/source.tar HEAD)
run(${CMAKE_COMMAND} -E chdir ${SCRATCH}/packaging tar xf ${SCRATCH}/source.tar)
run(${git} -C ${SCRATCH}/packaging add -A)
run(${git} -C ${SCRATCH}/packaging commit -q -m packaging)
execute_process(COMMAND git -C ${SCRATCH}/packaging rev-parse HEAD OUTPUT_VARIABLE packaging
                OUTPUT_STRIP_TRAILING_WHITESPACE)
string(SUBSTRING ${packaging} 0 12 packaging)
if(packaging STREQUAL head)
  message(FATAL_ERROR "the two repositories have one commit: the test cannot tell them apart")
endif()

recorded(${SCRATCH}/clone got)
expect("a clone" "${got}" "${head}")
recorded(${SCRATCH}/packaging/copied got)
expect("a copy inside another repository" "${got}" unknown)
recorded(${SCRATCH}/packaging/archived got)
expect("a source archive inside another repository" "${got}" "${head}")
recorded(${SCRATCH}/clone got -DCOMMIT=given.1)
expect("a clone given a commit" "${got}" given.1)
recorded(${SCRATCH}/packaging/copied got -DCOMMIT=given.2)
expect("a copy given a commit" "${got}" given.2)
file(REMOVE_RECURSE ${SCRATCH})
if(problems)
  message(FATAL_ERROR "${problems}")
endif()
