# The packages' file time, in epoch: SOURCE_DATE_EPOCH when it is set, else
# the time of the last commit in CPACK_TARVOCK_SOURCE_DIR. Included by the
# CPack scripts.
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
