# Run by CPack once the files to package are staged and before they are
# archived: every staged file and folder gets the time of the last commit
# (SOURCE_DATE_EPOCH when it is set), so that the archives of one commit are
# the same bytes whenever they are made.
set(epoch "$ENV{SOURCE_DATE_EPOCH}")
if(epoch STREQUAL "")
  execute_process(COMMAND git -C ${CPACK_TARVOCK_SOURCE_DIR} log -1 --format=%ct
                  OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                  ERROR_VARIABLE why ERROR_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
  if(failed OR NOT epoch MATCHES "^[0-9]+$")
    # git's own reason: not a clone, no commit yet, or a clone of another
    # account's that it refuses as of dubious ownership.
    message(FATAL_ERROR "no SOURCE_DATE_EPOCH, and git cannot give the last commit's time in "
                        "${CPACK_TARVOCK_SOURCE_DIR}: ${why}")
  endif()
elseif(NOT epoch MATCHES "^[0-9]+$")
  message(FATAL_ERROR "SOURCE_DATE_EPOCH is \"${epoch}\", not a count of seconds")
endif()
message(STATUS "file times: ${epoch}; staged in ${CPACK_TEMPORARY_DIRECTORY}")
file(GLOB_RECURSE staged LIST_DIRECTORIES true ${CPACK_TEMPORARY_DIRECTORY}/*)
list(APPEND staged ${CPACK_TEMPORARY_DIRECTORY})
execute_process(COMMAND touch -h -d @${epoch} ${staged} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "touch failed on the staged files")
endif()
