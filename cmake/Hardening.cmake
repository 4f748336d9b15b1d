# Hardening. A distribution builds with flags of its own (CXXFLAGS and
# LDFLAGS, or the CMAKE_*_FLAGS they fill), which carry its choice of
# hardening: when it gives any, they are honoured as given and the project
# adds nothing of its own. A build given none (the presets, scripts/package,
# a plain cmake run) gets the project's hardening, as distributions build
# their own programs: the stack protector and, on Linux, stack clash
# protection, control-flow protection where the processor has it (x86), and
# in optimised builds (every type but Debug) the C library's checked forms
# of its string and memory calls. glibc holds the protector's handler, so on
# Linux the module has it too; on Windows it comes from libssp, which asks
# ADVAPI32.dll for the guard's random value: a DLL the module must not need,
# so there modules and the objects linked into them go without. On Linux
# every program is bound at load, its relocated data read-only afterwards;
# the Windows linker marks images for address-space randomisation and
# no-execute data itself. MinGW-w64's g++ 12 fails on stack clash protection
# (an internal error in its unwind tables), and its headers have no checked
# forms: those stay Linux's.
#
# Whatever the flags, the actor is compiled without _FORTIFY_SOURCE (its
# own -U_FORTIFY_SOURCE, last on its command line): it compares names in
# place and must call no checked C library function on a trigger.

# Flags given: CXXFLAGS or LDFLAGS in the environment of the first
# configuration (CMake folds them into the *_INIT flags), or any word of
# the flags that the toolchain file and the platform did not put there
# themselves (-DCMAKE_CXX_FLAGS=...).
set(tarvock_given_flags "$ENV{CXXFLAGS}" "$ENV{LDFLAGS}")
list(FILTER tarvock_given_flags EXCLUDE REGEX "^[ \t]*$")
foreach(kind CMAKE_CXX_FLAGS CMAKE_EXE_LINKER_FLAGS CMAKE_SHARED_LINKER_FLAGS
             CMAKE_MODULE_LINKER_FLAGS)
  separate_arguments(words UNIX_COMMAND "${${kind}}")
  separate_arguments(initial UNIX_COMMAND "${${kind}_INIT}")
  if(words AND initial)
    list(REMOVE_ITEM words ${initial})
  endif()
  list(APPEND tarvock_given_flags ${words})
endforeach()
if(tarvock_given_flags)
  set(tarvock_hardening_default OFF)
else()
  set(tarvock_hardening_default ON)
endif()
option(TARVOCK_HARDENING
       "Add the project's hardening flags (default: on when CXXFLAGS and LDFLAGS give none)"
       ${tarvock_hardening_default})

# Position-independent executables where the toolchain makes them: with
# POSITION_INDEPENDENT_CODE the programs are then linked -pie too.
if(NOT WIN32)
  include(CheckPIESupported)
  check_pie_supported()
endif()

if(NOT TARVOCK_HARDENING)
  message(STATUS "Hardening: the flags given (${tarvock_given_flags}), nothing added")
  return()
endif()

if(WIN32)
  set(tarvock_protected "$<NOT:$<OR:$<STREQUAL:$<TARGET_PROPERTY:TYPE>,MODULE_LIBRARY>,$<STREQUAL:$<TARGET_PROPERTY:TYPE>,OBJECT_LIBRARY>>>")
else()
  set(tarvock_protected 1)
endif()
# The actor's objects take no fortify option from here: its own
# -U_FORTIFY_SOURCE would be dropped as a duplicate of this one.
set(tarvock_fortify "$<AND:${tarvock_protected},$<NOT:$<CONFIG:Debug>>,$<NOT:$<BOOL:${WIN32}>>,$<NOT:$<STREQUAL:$<TARGET_PROPERTY:NAME>,tarvock_actor>>>")
add_compile_options("$<${tarvock_protected}:-fstack-protector-strong>"
                    "$<${tarvock_fortify}:-U_FORTIFY_SOURCE>" "$<${tarvock_fortify}:-D_FORTIFY_SOURCE=2>")
add_link_options("$<${tarvock_protected}:-fstack-protector-strong>")
if(NOT WIN32)
  include(CheckCXXCompilerFlag)
  # A flag the compiler takes but ignores for this target (clang 14's stack
  # clash protection on AArch64) is a warning, an error in our presets.
  set(CMAKE_REQUIRED_FLAGS -Werror)
  check_cxx_compiler_flag(-fstack-clash-protection TARVOCK_HAS_STACK_CLASH_PROTECTION)
  if(TARVOCK_HAS_STACK_CLASH_PROTECTION)
    add_compile_options(-fstack-clash-protection)
  endif()
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i[3-6]86)$")
    check_cxx_compiler_flag(-fcf-protection TARVOCK_HAS_CF_PROTECTION)
    if(TARVOCK_HAS_CF_PROTECTION)
      add_compile_options(-fcf-protection)
    endif()
  endif()
  unset(CMAKE_REQUIRED_FLAGS)
  add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()
