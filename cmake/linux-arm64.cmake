# Cross build for 64-bit ARM Linux (aarch64-linux-gnu) with clang, on an
# x86-64 Debian machine: the target's C library and C++ runtime come from
# the distribution's cross packages (libc6-dev-arm64-cross,
# libstdc++-12-dev-arm64-cross, libgcc-12-dev-arm64-cross, found by clang
# under /usr/aarch64-linux-gnu and /usr/lib/gcc-cross), its linker and
# binutils from binutils-aarch64-linux-gnu. No cross g++ is needed, which
# would take the place of g++-multilib. Tests run under qemu-aarch64.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(tarvock_triple aarch64-linux-gnu)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET ${tarvock_triple})
set(CMAKE_CXX_COMPILER_TARGET ${tarvock_triple})
foreach(tool objcopy readelf nm objdump ar ranlib strip)
  string(TOUPPER ${tool} name)
  find_program(CMAKE_${name} ${tarvock_triple}-${tool} REQUIRED)
endforeach()
set(CMAKE_FIND_ROOT_PATH /usr/${tarvock_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /usr/${tarvock_triple})
