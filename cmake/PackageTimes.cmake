# Run by CPack once the files to package are staged and before they are
# archived: every staged file and folder gets the time of the last commit
# (SOURCE_DATE_EPOCH when it is set), so that the archives of one commit are
# the same bytes whenever they are made.
include(${CMAKE_CURRENT_LIST_DIR}/PackageEpoch.cmake)
message(STATUS "file times: ${epoch}; staged in ${CPACK_TEMPORARY_DIRECTORY}")
file(GLOB_RECURSE staged LIST_DIRECTORIES true ${CPACK_TEMPORARY_DIRECTORY}/*)
list(APPEND staged ${CPACK_TEMPORARY_DIRECTORY})
execute_process(COMMAND touch -h -d @${epoch} ${staged} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "touch failed on the staged files")
endif()
