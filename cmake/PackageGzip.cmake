# Run by CPack after it wrote the archives. CPack's gzip writes the time of
# packing into the header: each .tar.gz is compressed anew by gzip -n, which
# leaves it out. The tar inside stays CPack's, byte for byte.
find_program(GZIP gzip REQUIRED)
foreach(archive IN LISTS CPACK_PACKAGE_FILES)
  if(archive MATCHES "\\.tar\\.gz$")
    string(REGEX REPLACE "\\.gz$" "" tar ${archive})
    execute_process(COMMAND ${GZIP} -d -f ${archive} RESULT_VARIABLE failed)
    if(NOT failed)
      execute_process(COMMAND ${GZIP} -n -9 -f ${tar} RESULT_VARIABLE failed)
    endif()
    if(failed)
      message(FATAL_ERROR "recompressing ${archive} with gzip -n failed")
    endif()
  endif()
endforeach()
