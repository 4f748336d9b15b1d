# Run after FILE is linked (cmake -P): writes STRIPPED/<name>, without
# debug information but with a .gnu_debuglink to STRIPPED/<name>.debug,
# which holds it (on Linux with its sections compressed); on Linux also
# BUILD_ID_FOLDER/.build-id/xx/yyyy.debug, the same debug file under the
# build ID of FILE, as debuggers look it up.
# Run with -DFILE=... -DSTRIPPED=... -DBUILD_ID_FOLDER=... -DOBJCOPY=...
# -DREADELF=... -DWINDOWS=...
get_filename_component(name ${FILE} NAME)
# objcopy stamps a PE file it writes with SOURCE_DATE_EPOCH, or with the
# time of the copy when that is unset: 0 keeps the linker's empty stamp.
set(ENV{SOURCE_DATE_EPOCH} 0)
# On Linux the debug file's sections are compressed (zlib, which every
# debugger of ELF files reads); PE debuggers read them plain.
if(WINDOWS)
  set(compress "")
else()
  set(compress "--compress-debug-sections=zlib;")
endif()
foreach(step "--only-keep-debug;${compress}${FILE};${name}.debug"
             "--strip-all;--add-gnu-debuglink=${name}.debug;${FILE};${name}")
  execute_process(COMMAND ${OBJCOPY} ${step} WORKING_DIRECTORY ${STRIPPED}
                  RESULT_VARIABLE failed ERROR_VARIABLE error)
  if(failed)
    message(FATAL_ERROR "objcopy ${step}: ${error}")
  endif()
endforeach()
if(WINDOWS)
  return()
endif()
execute_process(COMMAND ${READELF} -nW ${FILE} OUTPUT_VARIABLE notes RESULT_VARIABLE failed)
if(failed OR NOT notes MATCHES "Build ID: ([0-9a-f][0-9a-f])([0-9a-f]+)")
  message(FATAL_ERROR "${FILE} has no build ID (readelf -n)")
endif()
file(REMOVE_RECURSE ${BUILD_ID_FOLDER})
file(MAKE_DIRECTORY ${BUILD_ID_FOLDER}/.build-id/${CMAKE_MATCH_1})
file(COPY_FILE ${STRIPPED}/${name}.debug
     ${BUILD_ID_FOLDER}/.build-id/${CMAKE_MATCH_1}/${CMAKE_MATCH_2}.debug)
