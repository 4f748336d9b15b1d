# Installs Debian packages that are missing, when run as root; sourced by the
# scripts. Usage: ensure_packages PACKAGE... (a ":i386" suffix adds the
# architecture first). Fails with the list when not root.
ensure_packages() {
  local missing=() package
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$package")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "missing packages: ${missing[*]} (run as root to install them)" >&2
    return 1
  fi
  echo "installing: ${missing[*]}"
  local started log
  started=$(date +%s)
  log=$(mktemp)
  if printf '%s\n' "${missing[@]}" | grep -q ':i386$' &&
      ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386
  fi
  if ! { DEBIAN_FRONTEND=noninteractive apt-get update -qq &&
         DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
           "${missing[@]}"; } >"$log" 2>&1; then
    tail -n 30 "$log" >&2
    rm -f "$log"
    echo "installing packages failed" >&2
    return 1
  fi
  rm -f "$log"
  echo "installed in $(( $(date +%s) - started ))s"
}

# What the native build needs: compilers, CMake and Ninja, and the libraries
# of the tests, the command line and the benchmarks.
native_packages=(cmake ninja-build g++ binutils googletest libgtest-dev libbenchmark-dev
                 libcli11-dev nlohmann-json3-dev)

# The linux-arm64 cross build: clang with the distribution's AArch64 cross
# C library, C++ runtime and binutils (no cross g++, which would take the
# place of g++-multilib), and qemu-user to run its tests.
arm64_packages=(clang libc6-dev-arm64-cross libstdc++-12-dev-arm64-cross libgcc-12-dev-arm64-cross
                binutils-aarch64-linux-gnu qemu-user)
