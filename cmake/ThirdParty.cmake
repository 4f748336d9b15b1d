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

# ---- THIRD-PARTY-NOTICES: the notices of the code of others that the
# shipped files hold, and of nothing else, each copied at build time from
# the copyright file of the installed package the code came from (on
# Debian, found with dpkg; give TARVOCK_NOTICE_<NAME> a licence file where
# there is no dpkg). Of a copyright file in Debian's machine-readable form
# only the stanzas of the files the code was built from are taken, each
# with the full text of its licence: not the package's packaging, tests or
# tools, nor the headers of a whole system's interfaces.
#
# What each file holds, as its linker maps and symbols show (the archive
# test holds this against the symbols of the files built):
# - standin: CLI11 and nlohmann-json, header-only, and libstdc++'s
#   templates (on Windows libstdc++ whole, linked statically), as does
#   the module when it is built without optimisation;
# - both files: libgcc's crtbegin and crtend, which every GCC or clang
#   link with a GCC runtime adds;
# - on Windows, both files: the MinGW-w64 runtime (crt2.o or dllcrt2.o,
#   libmingw32, libmingwex, libmsvcrt's own code) and libgcc
#   (___chkstk_ms); standin.exe also libgcc_eh (the unwinder), libssp (the
#   stack protector), winpthreads and the runtime's gdtoa and printf;
# - on arm64, standin: libgcc's out-of-line atomics (__aarch64_*).
# The Linux files take libstdc++ and libgcc_s as shared libraries, and the
# C library's own start-up files, whose licence asks for no notice.
set(tarvock_module_file tarvock${CMAKE_SHARED_MODULE_SUFFIX})
set(tarvock_program_file standin${CMAKE_EXECUTABLE_SUFFIX})
set(tarvock_both "${tarvock_module_file} and ${tarvock_program_file}")
set(tarvock_notice_count 0)
set(tarvock_notice_files "")
set(tarvock_notice_script "")

# tarvock_notice(NAME FILE HOLDS line... [STANZAS pattern...] [RANGE first last] [PREFACE text]):
# the notice of the package that installed FILE; HOLDS says what the
# shipped files hold of it, a line "WHAT, in FILES" each; STANZAS takes the
# stanzas of the copyright file for those files (a Files pattern each), and
# RANGE its lines from the one that is FIRST to the one that ends with
# LAST; without either the file is taken whole.
function(tarvock_notice name file)
  cmake_parse_arguments(N "" "PREFACE" "HOLDS;STANZAS;RANGE" ${ARGN})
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
  list(GET N_HOLDS 0 first_held)
  # A build folder configured when the default was the cache's own value.
  get_property(help CACHE TARVOCK_NOTICE_${name} PROPERTY HELPSTRING)
  if(help MATCHES "^The licence file of " AND NOT help MATCHES "\\(empty: ")
    unset(TARVOCK_NOTICE_${name} CACHE)
  endif()
  set(TARVOCK_NOTICE_${name} "" CACHE FILEPATH
      "The licence file of ${first_held} (empty: the copyright file of its package)")
  set(licence "${TARVOCK_NOTICE_${name}}")
  if(licence STREQUAL "")
    set(licence "${default}")
  endif()
  if(NOT EXISTS "${licence}")
    message(FATAL_ERROR "no licence file for ${first_held} (from ${file}): "
                        "set TARVOCK_NOTICE_${name} to its licence or copyright file")
  endif()
  if(package AND licence STREQUAL default)
    set(source "the copyright file of the Debian package ${package} ${version}")
  else()
    get_filename_component(source "${licence}" NAME)
  endif()
  set(index ${tarvock_notice_count})
  string(JOIN "\n" holds ${N_HOLDS})
  string(JOIN "\n" stanzas ${N_STANZAS})
  string(JOIN "\n" range ${N_RANGE})
  string(APPEND tarvock_notice_script
         "set(notice_${index}_holds [==[${holds}]==])\n"
         "set(notice_${index}_preface [==[${N_PREFACE}]==])\n"
         "set(notice_${index}_source [==[${source}]==])\n"
         "set(notice_${index}_file [==[${licence}]==])\n"
         "set(notice_${index}_stanzas [==[${stanzas}]==])\n"
         "set(notice_${index}_range [==[${range}]==])\n")
  math(EXPR index "${index} + 1")
  set(tarvock_notice_count ${index} PARENT_SCOPE)
  set(tarvock_notice_script "${tarvock_notice_script}" PARENT_SCOPE)
  set(tarvock_notice_files ${tarvock_notice_files} ${licence} PARENT_SCOPE)
endfunction()

# The file of the compiler's runtime NAME, or "" when it has none.
function(tarvock_runtime_file name out)
  set(target "")
  if(CMAKE_CXX_COMPILER_TARGET)
    set(target --target=${CMAKE_CXX_COMPILER_TARGET})
  endif()
  separate_arguments(flags NATIVE_COMMAND "${CMAKE_CXX_FLAGS}")  # -m32 among them
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} ${target} ${flags} -print-file-name=${name}
                  OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(IS_ABSOLUTE "${found}" AND EXISTS "${found}")
    file(REAL_PATH "${found}" found)
  else()
    set(found "")
  endif()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

tarvock_notice(CLI11 ${CLI11_DIR}/CLI11Config.cmake HOLDS "CLI11, in ${tarvock_program_file}"
               STANZAS *)
# to_chars.hpp (numbers in JSON) and serializer.hpp (dump) are compiled in.
tarvock_notice(NLOHMANN_JSON ${nlohmann_json_DIR}/nlohmann_jsonConfig.cmake
               HOLDS "nlohmann-json, in ${tarvock_program_file}"
               STANZAS * include/nlohmann/detail/conversions/to_chars.hpp
                       include/nlohmann/detail/output/serializer.hpp)
if(WIN32)
  tarvock_runtime_file(libmingwex.a mingwex)
  tarvock_notice(MINGW_W64 ${mingwex} HOLDS "the MinGW-w64 runtime, in ${tarvock_both}"
                 STANZAS * mingw-w64-crt/crt/*)
  tarvock_notice(MINGW_W64_GDTOA ${mingwex}
                 HOLDS "gdtoa and printf of the MinGW-w64 runtime, in ${tarvock_program_file}"
                 STANZAS mingw-w64-crt/gdtoa/* mingw-w64-crt/stdio/mingw_pformat.c)
  tarvock_runtime_file(libwinpthread.a winpthread)
  tarvock_notice(WINPTHREADS ${winpthread} HOLDS "winpthreads, in ${tarvock_program_file}"
                 STANZAS mingw-w64-libraries/winpthreads/*
                         mingw-w64-libraries/winpthreads/include/pthread.h
                         mingw-w64-libraries/winpthreads/src/clock.c
                         mingw-w64-libraries/winpthreads/src/nanosleep.c)
  set(tarvock_crtbegin crtbegin.o)
else()
  set(tarvock_crtbegin crtbeginS.o)
endif()
# The GCC runtime, where the compiler links GCC's: GPL 3 or later with the
# GCC Runtime Library Exception, whose text the notice carries, as the
# exception is what lets the files be conveyed under this package's own
# licence.
tarvock_runtime_file(${tarvock_crtbegin} crtbegin)
if(crtbegin)
  # Unoptimised, the module keeps out-of-line copies of the few libstdc++
  # templates it uses (std::numeric_limits); optimised, none is left.
  string(TOUPPER "${CMAKE_BUILD_TYPE}" type)
  if("${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${type}}" MATCHES "(^| )-O([1-3sz]|fast)?( |$)")
    set(stdcxx_in ${tarvock_program_file})
  else()
    set(stdcxx_in ${tarvock_both})
  endif()
  set(gcc_holds "crtbegin and crtend of libgcc, in ${tarvock_both}" "libstdc++, in ${stdcxx_in}")
  if(WIN32)
    list(APPEND gcc_holds "libgcc, in ${tarvock_both}" "libgcc_eh, in ${tarvock_program_file}"
         "libssp, in ${tarvock_program_file}")
  elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
    list(APPEND gcc_holds "libgcc, in ${tarvock_program_file}")
  endif()
  tarvock_notice(GCC_RUNTIME ${crtbegin} HOLDS ${gcc_holds}
    PREFACE "These parts of the GCC runtime are under the GNU General Public License,\nversion 3 or later, with the GCC Runtime Library Exception, version 3.1,\nwhich follows: it lets a program that holds them be conveyed under terms\nof its own."
    RANGE "GCC RUNTIME LIBRARY EXCEPTION" "requirements of the license of GCC.")
endif()

set(TARVOCK_NOTICES_FILE ${CMAKE_BINARY_DIR}/THIRD-PARTY-NOTICES)
set(tarvock_notices_list ${CMAKE_BINARY_DIR}/notices-list.cmake)
set(tarvock_notices_after "")
if(NOT WIN32)
  set(tarvock_notices_after "Besides, the programs hold the C library's start-up files (Scrt1.o, crti.o,\ncrtn.o and the like), which its licence lets any program hold without\nconditions.\n")
endif()
file(CONFIGURE OUTPUT ${tarvock_notices_list}
     CONTENT "set(notice_count ${tarvock_notice_count})\nset(notices_after [==[${tarvock_notices_after}]==])\n${tarvock_notice_script}" @ONLY)
add_custom_command(OUTPUT ${TARVOCK_NOTICES_FILE}
  COMMAND ${CMAKE_COMMAND} -DLIST=${tarvock_notices_list} -DOUTPUT=${TARVOCK_NOTICES_FILE}
          -P ${PROJECT_SOURCE_DIR}/cmake/Notices.cmake
  DEPENDS ${tarvock_notice_files} ${tarvock_notices_list} ${PROJECT_SOURCE_DIR}/cmake/Notices.cmake
  VERBATIM)
add_custom_target(tarvock_notices ALL DEPENDS ${TARVOCK_NOTICES_FILE})
