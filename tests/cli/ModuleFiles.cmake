# A module path is a path from the current folder, never a name the loader
# searches for.
cli_case(module_relative_path ARGS find --module tarvock.${suffix}
         --bins ${CMAKE_CURRENT_SOURCE_DIR}/../../examples/show.bins 10
         WORKDIR ${modules} EXIT 0 STDOUT_MATCH "^\"10\" -> video bin 3 \"10:Thunder\"\n$")
if(NOT WIN32)
  cli_case(error_module_not_searched ARGS find --module libc.so.6 --bins ${show} 10
           EXIT 2 STDERR_MATCH "^standin: cannot load module libc.so.6: [^\n]*No such file")
endif()

# A program without a module in any of its places says so and names each
# place it looked, in every command that loads one.
set(lonely_folder "${CMAKE_CURRENT_BINARY_DIR}/lonely")
file(MAKE_DIRECTORY "${lonely_folder}")
add_custom_target(lonely_folder ALL
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:standin> "${lonely_folder}"
  DEPENDS standin VERBATIM)
set(separator "[/\\\\]+")
set(missing_module "^standin: cannot find the module tarvock\\.${suffix}: looked for it at [^\n]*lonely${separator}tarvock\\.${suffix}, [^\n]*${separator}tarvock${separator}plugins${separator}tarvock\\.${suffix} and [^\n]*${separator}plugins${separator}tarvock\\.${suffix} \\(give its path with --module FILE\\)\n$")
foreach(command_case "find;find|--bins|${CMAKE_CURRENT_SOURCE_DIR}/${show}|10" "describe;describe"
                     "validate;validate|--rounds|10")
  list(GET command_case 0 command)
  list(GET command_case 1 command_args)
  string(REPLACE "|" ";" command_args "${command_args}")
  cli_case(error_no_module_${command} PROGRAM "${lonely_folder}/$<TARGET_FILE_NAME:standin>"
           ARGS ${command_args} EXIT 2 STDOUT_MATCH "^$" STDERR_MATCH "${missing_module}")
endforeach()

# A file that cannot be a module of this program's kind is named for what it
# is, before the system's loader sees it, in every command, validate too
# (exit 2, as for a missing one): text, an empty file, a folder, a module of
# the other system, of the other address width. The headers are a module's
# first bytes alone, written here from their bytes: an ELF shared object of
# 32 and 64 bits (x86, x86-64), a PE DLL of each.
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/empty-module "")
set(headers ${CMAKE_CURRENT_BINARY_DIR}/headers)
file(MAKE_DIRECTORY ${headers})
# write_bytes(FILE SIZE OFFSET HEX [OFFSET HEX]...): FILE of SIZE bytes,
# zero but for each HEX (two digits a byte) at its OFFSET. CMake's strings
# hold no NUL byte, so printf writes them.
function(write_bytes file size)
  string(REPEAT "00" ${size} bytes)
  while(ARGN)
    list(POP_FRONT ARGN offset hex)
    math(EXPR at "${offset} * 2")
    string(LENGTH "${hex}" length)
    math(EXPR after "${at} + ${length}")
    string(SUBSTRING "${bytes}" 0 ${at} before)
    string(SUBSTRING "${bytes}" ${after} -1 rest)
    set(bytes "${before}${hex}${rest}")
  endwhile()
  string(REGEX REPLACE "(..)" "\\\\x\\1" format "${bytes}")
  execute_process(COMMAND printf "${format}" OUTPUT_FILE ${file} RESULT_VARIABLE failed)
  file(SIZE ${file} written)
  if(failed OR NOT written EQUAL size)
    message(FATAL_ERROR "cannot write ${file} (printf)")
  endif()
endfunction()
# ELF: the magic, the class (1: 32-bit, 2: 64-bit), little-endian, version
# 1; type 3 (shared object) and the machine (3: x86, 62: x86-64) at 16.
write_bytes(${headers}/elf32.so 64 0 7f454c46010101 16 03000300)
write_bytes(${headers}/elf64.so 64 0 7f454c46020101 16 03003e00)
# PE: "MZ", the PE header's offset at 0x3C, there "PE\0\0" and the machine
# (0x14C: x86, 0x8664: x86-64).
write_bytes(${headers}/pe32.dll 96 0 4d5a 60 40 64 504500004c01)
write_bytes(${headers}/pe64.dll 96 0 4d5a 60 40 64 504500006486)
if(WIN32)
  set(other_system ${headers}/elf64.so)
  set(other_system_error "the file is an ELF shared object \\(a Linux module\\), not a Windows DLL")
else()
  set(other_system ${headers}/pe64.dll)
  set(other_system_error "the file is a Windows DLL, not an ELF shared object")
endif()
# The name this build's machine goes by in the messages (ELF's, or PE's).
# A -m32 build on x86-64 keeps the build machine's processor name.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i[3-6]86)$")
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(own_machine x86-64)
  else()
    set(own_machine x86)
  endif()
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64|ARM64)$")
  if(WIN32)
    set(own_machine ARM64)
  else()
    set(own_machine AArch64)
  endif()
else()
  message(FATAL_ERROR "the module file tests know no machine ${CMAKE_SYSTEM_PROCESSOR}")
endif()
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(own_bits 64)
  set(width_error "the file is a 32-bit module \\(x86\\)")
  set(other_width ${headers}/elf32.so)
  if(WIN32)
    set(other_width ${headers}/pe32.dll)
  endif()
else()
  set(own_bits 32)
  set(width_error "the file is a 64-bit module \\(x86-64\\)")
  set(other_width ${headers}/elf64.so)
  if(WIN32)
    set(other_width ${headers}/pe64.dll)
  endif()
endif()
set(own_error "this program is ${own_bits}-bit \\(${own_machine}\\) and loads ${own_bits}-bit modules")
string(APPEND width_error ", but ${own_error}")
# Modules of other machines, each named: ELF's AArch64, ARM, RISC-V of 64
# and 32 bits, one it does not know (machine 2), and PE's ARM64.
write_bytes(${headers}/elf-aarch64.so 64 0 7f454c46020101 16 0300b700)
write_bytes(${headers}/elf-arm.so 64 0 7f454c46010101 16 03002800)
write_bytes(${headers}/elf-riscv64.so 64 0 7f454c46020101 16 0300f300)
write_bytes(${headers}/elf-riscv32.so 64 0 7f454c46010101 16 0300f300)
write_bytes(${headers}/elf-sparc.so 64 0 7f454c46010101 16 03000200)
write_bytes(${headers}/pe-arm64.dll 96 0 4d5a 60 40 64 5045000064aa)
if(WIN32)
  set(machine_cases "pe-arm64.dll|64-bit module \\(ARM64\\)")
else()
  set(machine_cases "elf-arm.so|32-bit module \\(ARM\\)"
      "elf-riscv64.so|64-bit module \\(RISC-V\\)" "elf-riscv32.so|32-bit module \\(RISC-V\\)"
      "elf-sparc.so|module for another machine \\(ELF machine 2\\)")
  if(NOT own_machine STREQUAL "AArch64")
    list(APPEND machine_cases "elf-aarch64.so|64-bit module \\(AArch64\\)")
  endif()
endif()
foreach(machine_case IN LISTS machine_cases)
  string(REPLACE "|" ";" machine_case "${machine_case}")
  list(GET machine_case 0 header)
  list(GET machine_case 1 what)
  string(REGEX REPLACE "([.+])" "\\\\\\1" header_shown "${headers}/${header}")
  cli_case(error_module_machine_${header} ARGS find --bins ${show} 10 --module ${headers}/${header}
           EXIT 2 STDOUT_MATCH "^$"
           STDERR_MATCH "^standin: cannot load module ${header_shown}: the file is a ${what}, but ${own_error}\n$")
endforeach()
foreach(module_case
    "text;modules/not-a-module.so;the file is not a module: neither an ELF shared object nor a Windows DLL"
    "empty;${CMAKE_CURRENT_BINARY_DIR}/empty-module;the file is empty, not a module"
    "folder;modules;Is a directory"
    "other_system;${other_system};${other_system_error}"
    "other_width;${other_width};${width_error}")
  list(GET module_case 0 tag)
  list(GET module_case 1 module_file)
  list(GET module_case 2 module_error)
  foreach(command_case "find;find|--bins|${show}|10" "describe;describe" "validate;validate|--rounds|10")
    list(GET command_case 0 command)
    list(GET command_case 1 command_args)
    string(REPLACE "|" ";" command_args "${command_args}")
    if(command STREQUAL "validate" AND tag STREQUAL "folder")
      set(expected "^standin: cannot read modules: Is a directory\n$")
    else()
      string(REGEX REPLACE "([.+])" "\\\\\\1" module_shown "${module_file}")
      set(expected "^standin: cannot load module ${module_shown}: ${module_error}\n$")
    endif()
    cli_case(error_module_${tag}_${command} ARGS ${command_args} --module ${module_file}
             EXIT 2 STDOUT_MATCH "^$" STDERR_MATCH "${expected}")
  endforeach()
endforeach()
if(WIN32)
  # A folder named with a separator at its end is a folder still.
  cli_case(error_bins_folder_separator ARGS find 1 --bins expected/
           EXIT 2 STDERR_MATCH "^standin: cannot read expected/: Is a directory\n$")
  cli_case(error_module_folder_separator ARGS find --bins ${show} 1 --module modules/
           EXIT 2 STDERR_MATCH "^standin: cannot load module modules/: Is a directory\n$")
endif()

# A record whose handler slot GetActorInfo never wrote, or whose property
# text slot is null, is named, never called into a crash.
cli_case(error_handler_unwritten ARGS find --bins ${show} --module ${modules}/crashing_module.${suffix} 10
         EXIT 2 STDERR_MATCH "^standin: module [^\n]*crashing_module[^\n]* has no GetPropertyText handler: GetActorInfo leaves its slot in the record unwritten\n$")
# A module whose file is there but which needs a library the loader cannot
# find is named by that library, not as a module not found.
cli_case(describe_missing_dependency ARGS describe --module ${modules}/needs_absent_module.${suffix}
         EXIT 2 STDOUT_MATCH "^$"
         STDERR_MATCH "^standin: cannot load module [^\n]*needs_absent_module\\.${suffix}: [^\n]*absent_dependency\\.${suffix}[^\n]*\n$")
