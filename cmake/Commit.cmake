# Run at every build (cmake -P): writes OUTPUT, a header defining
# TARVOCK_COMMIT as the commit the sources are built from, and rewrites it
# only when that changed, so that a build rebuilds what carries the commit
# after each new commit and nothing otherwise. COMMIT, when given, is taken
# as it is (a source tree without its history). Else git is asked, but only
# when the top level of its work tree is SOURCE_DIR itself: sources copied
# into another repository (a distribution's packaging, say) must not carry
# that repository's commit. Else a source archive made by git archive
# carries its commit in cmake/SourceCommit.txt (export-subst). The first 12
# digits are kept; "unknown" when none of them can tell.
# Run with -DSOURCE_DIR=... -DOUTPUT=... [-DCOMMIT=...]
set(commit "")
if(COMMIT)
  set(commit "${COMMIT}")
else()
  execute_process(COMMAND git -C ${SOURCE_DIR} rev-parse --show-toplevel HEAD
                  OUTPUT_VARIABLE answer OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET
                  RESULT_VARIABLE failed)
  if(NOT failed AND answer MATCHES "^(.*)\n([0-9a-f]+)$")
    set(hash ${CMAKE_MATCH_2})
    file(REAL_PATH "${CMAKE_MATCH_1}" top)
    file(REAL_PATH "${SOURCE_DIR}" source)
    if(top STREQUAL source)
      string(SUBSTRING ${hash} 0 12 commit)
    endif()
  endif()
  if(NOT commit AND EXISTS ${SOURCE_DIR}/cmake/SourceCommit.txt)
    file(STRINGS ${SOURCE_DIR}/cmake/SourceCommit.txt archived LIMIT_COUNT 1)
    # Outside an archive the file holds git's placeholder, not a commit.
    if(archived MATCHES "^[0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f]+$")
      string(SUBSTRING ${archived} 0 12 commit)
    endif()
  endif()
  if(NOT commit)
    set(commit unknown)
  endif()
endif()
if(NOT commit MATCHES "^[0-9A-Za-z._+-]+$")
  message(FATAL_ERROR "TARVOCK_COMMIT \"${commit}\" holds more than letters, digits and ._+-")
endif()
set(text "// Written by cmake/Commit.cmake at build time.\n#define TARVOCK_COMMIT \"${commit}\"\n")
set(old "")
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} old)
endif()
if(NOT old STREQUAL text)
  file(WRITE ${OUTPUT} "${text}")
endif()
