# CLI11 and nlohmann-json, the command line's two header-only packages,
# found through their package configuration files.
#
# A cross build finds them among the build machine's packages too: they hold
# no code for any one platform. Its compiler must not see the build
# machine's include folder, though (its C library headers would shadow the
# target's), so there the packages' own header folders are copied into the
# build tree and the imported targets point at the copy.
if(CMAKE_CROSSCOMPILING)
  set(tarvock_find_mode CMAKE_FIND_ROOT_PATH_BOTH)
else()
  set(tarvock_find_mode "")
endif()
find_package(CLI11 2.1 CONFIG REQUIRED ${tarvock_find_mode})
find_package(nlohmann_json 3.10 CONFIG REQUIRED ${tarvock_find_mode})

if(CMAKE_CROSSCOMPILING)
  set(tarvock_staged ${CMAKE_BINARY_DIR}/third_party/include)
  # Each imported target with the folder of its headers under its include folder.
  foreach(target_and_folder CLI11::CLI11=CLI nlohmann_json::nlohmann_json=nlohmann)
    string(REPLACE "=" ";" target_and_folder ${target_and_folder})
    list(GET target_and_folder 0 target)
    list(GET target_and_folder 1 folder)
    get_target_property(includes ${target} INTERFACE_INCLUDE_DIRECTORIES)
    set(found "")
    foreach(include IN LISTS includes)
      if(EXISTS ${include}/${folder})
        set(found ${include}/${folder})
        break()
      endif()
    endforeach()
    if(NOT found)
      message(FATAL_ERROR "${target}: no ${folder}/ under its include folders ${includes}")
    endif()
    file(COPY ${found} DESTINATION ${tarvock_staged})
    set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${tarvock_staged})
  endforeach()
endif()

# ---- THIRD-PARTY-NOTICES: the licence of each piece of someone else's code
# that the shipped files hold, copied at build time from the copyright file
# of the installed package it came from (on Debian, found with dpkg; give
# TARVOCK_NOTICE_<NAME> a licence file where there is no dpkg). standin
# holds CLI11 and nlohmann-json; on Windows the module and standin.exe hold
# the MinGW-w64 runtime, and standin.exe winpthreads, both linked statically
# (one copyright file covers both), and the GCC runtime, of which the
# notice carries the runtime library exception.
set(tarvock_notices "")
function(tarvock_notice name title file)
  set(package "")
  find_program(TARVOCK_DPKG_QUERY dpkg-query)
  if(TARVOCK_DPKG_QUERY)
    execute_process(COMMAND ${TARVOCK_DPKG_QUERY} -S ${file} OUTPUT_VARIABLE owner
                    ERROR_QUIET RESULT_VARIABLE failed)
    if(NOT failed AND owner MATCHES "^([^:,]+)(:[^:,]+)?: ")
      set(package ${CMAKE_MATCH_1})
      execute_process(COMMAND ${TARVOCK_DPKG_QUERY} -W "-f=\${Version}" ${package}
                      OUTPUT_VARIABLE version ERROR_QUIET)
      set(default /usr/share/doc/${package}/copyright)
    endif()
  endif()
  set(TARVOCK_NOTICE_${name} "${default}" CACHE FILEPATH "The licence file of ${title}")
  set(licence "${TARVOCK_NOTICE_${name}}")
  if(NOT EXISTS "${licence}")
    message(FATAL_ERROR "no licence file for ${title} (from ${file}): "
                        "set TARVOCK_NOTICE_${name} to its licence or copyright file")
  endif()
  if(package AND licence STREQUAL default)
    set(source "the copyright file of the Debian package ${package} ${version}")
  else()
    get_filename_component(source "${licence}" NAME)
  endif()
  set(tarvock_notices ${tarvock_notices} "${title}" "${source}" "${licence}" PARENT_SCOPE)
endfunction()

tarvock_notice(CLI11 "CLI11, in standin" ${CLI11_DIR}/CLI11Config.cmake)
tarvock_notice(NLOHMANN_JSON "nlohmann-json, in standin"
               ${nlohmann_json_DIR}/nlohmann_jsonConfig.cmake)
if(WIN32)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libwinpthread.a
                  OUTPUT_VARIABLE winpthread OUTPUT_STRIP_TRAILING_WHITESPACE)
  file(REAL_PATH "${winpthread}" winpthread)
  tarvock_notice(MINGW_W64 "the MinGW-w64 runtime, in tarvock.dll and standin.exe, and winpthreads, in standin.exe"
                 ${winpthread})
  # The GCC runtime (libgcc in both files, libstdc++ in standin.exe), linked
  # in statically: GPL 3 or later with the GCC Runtime Library Exception,
  # whose text the notice carries, as the exception is what lets the files
  # be conveyed under this package's own licence.
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++.a
                  OUTPUT_VARIABLE libstdcxx OUTPUT_STRIP_TRAILING_WHITESPACE)
  file(REAL_PATH "${libstdcxx}" libstdcxx)
  tarvock_notice(GCC_RUNTIME "the GCC runtime, libgcc in tarvock.dll and standin.exe and libstdc++ in standin.exe: the GNU General Public License 3 or later with the GCC Runtime Library Exception 3.1, below"
                 ${libstdcxx})
  list(POP_BACK tarvock_notices gcc_copyright)
  list(APPEND tarvock_notices
       "${gcc_copyright}>GCC RUNTIME LIBRARY EXCEPTION>requirements of the license of GCC.")
endif()

set(TARVOCK_NOTICES_FILE ${CMAKE_BINARY_DIR}/THIRD-PARTY-NOTICES)
set(notice_files "")
foreach(index RANGE 2 1000 3)
  list(LENGTH tarvock_notices count)
  if(index GREATER_EQUAL count)
    break()
  endif()
  list(GET tarvock_notices ${index} notice_file)
  string(REGEX REPLACE ">.*" "" notice_file "${notice_file}")
  list(APPEND notice_files ${notice_file})
endforeach()
list(JOIN tarvock_notices "|" notices_argument)
add_custom_command(OUTPUT ${TARVOCK_NOTICES_FILE}
  COMMAND ${CMAKE_COMMAND} "-DNOTICES=${notices_argument}" -DOUTPUT=${TARVOCK_NOTICES_FILE}
          -P ${PROJECT_SOURCE_DIR}/cmake/Notices.cmake
  DEPENDS ${notice_files} ${PROJECT_SOURCE_DIR}/cmake/Notices.cmake VERBATIM)
add_custom_target(tarvock_notices ALL DEPENDS ${TARVOCK_NOTICES_FILE})
