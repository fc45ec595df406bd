# Shared settings of the build and test scripts.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc)
dist=$root/dist
host_triple=$(gcc -dumpmachine)

configure() { # dir, extra cmake args...
  local dir=$1; shift
  cmake -S "$root" -B "$root/build/$dir" -DCMAKE_INSTALL_PREFIX="$dist" "$@" >"$root/build/$dir.configure.log" 2>&1 \
    || { cat "$root/build/$dir.configure.log"; return 1; }
}

# Native optimised build: warnings are errors, benchmarks included.
configure_release() {
  configure release -DCMAKE_BUILD_TYPE=Release -DSUITE_WERROR=ON -DSUITE_BENCH=ON \
    -DCMAKE_INSTALL_LIBDIR=lib/$host_triple
}

cross_enabled() { [ "$(uname -m)" = x86_64 ]; }

configure_aarch64() {
  configure aarch64 -DCMAKE_BUILD_TYPE=Release -DSUITE_WERROR=ON \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/aarch64-toolchain.cmake" \
    -DCMAKE_INSTALL_LIBDIR=lib/aarch64-linux-gnu
}

build_libraries() { # dir
  cmake --build "$root/build/$1" -j "$jobs" --target suite_libraries
  cmake --install "$root/build/$1" >/dev/null
}
