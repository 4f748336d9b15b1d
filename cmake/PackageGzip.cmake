# Run by CPack after it wrote the archives. Each .tar.gz is unpacked and
# written anew by GNU tar: every entry in name order, root's, of the last
# commit's time, with an entry for the top folder, which CPack leaves out
# (so that unpacking gives it that time and mode rather than today's and
# the user's umask); then compressed by gzip -n, which leaves out the time
# of packing that CPack's gzip writes into the header.
include(${CMAKE_CURRENT_LIST_DIR}/PackageEpoch.cmake)
find_program(TAR tar REQUIRED)
find_program(GZIP gzip REQUIRED)
foreach(archive IN LISTS CPACK_PACKAGE_FILES)
  if(NOT archive MATCHES "\\.tar\\.gz$")
    continue()
  endif()
  string(REGEX REPLACE "\\.gz$" "" tar ${archive})
  set(unpacked ${archive}.unpacked)
  file(REMOVE_RECURSE ${unpacked})
  file(MAKE_DIRECTORY ${unpacked})
  execute_process(COMMAND ${TAR} -xzpf ${archive} -C ${unpacked} RESULT_VARIABLE failed)
  file(GLOB top RELATIVE ${unpacked} ${unpacked}/*)
  list(LENGTH top count)
  if(failed OR NOT count EQUAL 1)
    message(FATAL_ERROR "${archive}: unpacking failed, or not one top folder (${top})")
  endif()
  execute_process(COMMAND chmod 755 ${unpacked}/${top})
  execute_process(
    COMMAND ${TAR} --sort=name --format=gnu --owner=root:0 --group=root:0
            --mtime=@${epoch} -cf ${tar} -C ${unpacked} ${top}
    RESULT_VARIABLE failed)
  if(NOT failed)
    file(REMOVE ${archive})
    execute_process(COMMAND ${GZIP} -n -9 -f ${tar} RESULT_VARIABLE failed)
  endif()
  file(REMOVE_RECURSE ${unpacked})
  if(failed)
    message(FATAL_ERROR "writing ${archive} anew with tar and gzip -n failed")
  endif()
endforeach()
