# Run at every build (cmake -P): writes OUTPUT, a header defining
# TARVOCK_COMMIT as the commit the sources are built from, and rewrites it
# only when that changed, so that a build rebuilds what carries the commit
# after each new commit and nothing otherwise. COMMIT, when given, is taken
# as it is (a source tree without its history); else it is the first 12
# digits of git's HEAD, or "unknown" when git cannot tell.
# Run with -DSOURCE_DIR=... -DOUTPUT=... [-DCOMMIT=...]
if(COMMIT)
  set(commit "${COMMIT}")
else()
  execute_process(COMMAND git -C ${SOURCE_DIR} rev-parse --short=12 HEAD
                  OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET
                  RESULT_VARIABLE failed)
  if(failed OR NOT commit MATCHES "^[0-9a-f]+$")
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
