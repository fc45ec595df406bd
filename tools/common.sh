# Shared settings of the build and test scripts.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# Compile jobs: one per core, but at most one per $mib_per_job MiB of memory,
# the peak of the heaviest translation units (test files of the
# template-heavy libraries; tools/test lists the heaviest of each run).
mib_per_job=2560
jobs=$(nproc)
mem_mib=$(awk '/^MemTotal:/ {print int($2 / 1024)}' /proc/meminfo)
if [ "$jobs" -gt $((mem_mib / mib_per_job)) ]; then jobs=$((mem_mib / mib_per_job)); fi
if [ "$jobs" -lt 1 ]; then jobs=1; fi
dist=$root/dist
host_triple=$(gcc -dumpmachine)

# The configurations are the presets of CMakePresets.json (release, asan,
# tsan, aarch64); each builds in build/<preset> and installs into dist/.
configure() { # preset, extra cmake args...
  local preset=$1; shift
  (cd "$root" && cmake --preset "$preset" "$@") >"$root/build/$preset.configure.log" 2>&1 \
    || { cat "$root/build/$preset.configure.log"; return 1; }
}

# Native optimised build: warnings are errors; the benchmarks are its target
# suite_bench, left out of all.
# Libraries install into lib/<triple>/ (the top CMakeLists.txt's default).
configure_release() { configure release; }

# Wall and processor time as the scripts print them: minsec <seconds> gives
# "<m>m<ss>s"; processor_time sets $processor_centis to the processor time
# (user + system, hundredths of a second) of this shell's finished child
# processes, from bash's `times`. Call processor_time in the script's own
# shell, not in $(...): a subshell has no finished children of its own.
minsec() { printf '%dm%02ds' $(($1 / 60)) $(($1 % 60)); }
processor_time() {
  local file
  file=$(mktemp)
  times >"$file"
  processor_centis=$(awk 'NR == 2 {
    n = split($0, f, " "); t = 0
    for (i = 1; i <= n; i++) { split(f[i], ms, "m"); t += ms[1] * 60 + ms[2] }
    printf "%d", t * 100 }' "$file")
  rm -f "$file"
}

cross_enabled() { [ "$(uname -m)" = x86_64 ]; }

configure_aarch64() { configure aarch64; }

build_libraries() { # dir
  cmake --build "$root/build/$1" -j "$jobs" --target suite_libraries
  cmake --install "$root/build/$1" >/dev/null
}

# Runs every fuzz target of the asan build over its seed corpus
# (fuzz/<library>/<name>/) with the given libFuzzer options. New inputs go to
# build/fuzz/corpus/<target>/, crashing inputs to build/fuzz/artifacts/.
run_fuzz_targets() { # libFuzzer options...
  local status=0 exe name rest lib seeds work
  mkdir -p "$root/build/fuzz/artifacts"
  shopt -s nullglob
  local targets=("$root"/build/asan/fuzz/fuzz_*)
  shopt -u nullglob
  [ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets built"; return 1; }
  for exe in "${targets[@]}"; do
    name=$(basename "$exe")
    rest=${name#fuzz_}   # <library>_<name>; library names have no '_'
    lib=${rest%%_*}
    seeds=$root/fuzz/$lib/${rest#*_}
    work=$root/build/fuzz/corpus/$name
    mkdir -p "$work"
    echo "--- $name"
    if ! ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
         "$exe" -artifact_prefix="$root/build/fuzz/artifacts/$name-" -print_final_stats=1 \
         -max_len=4096 -rss_limit_mb=2048 -timeout=20 "$@" \
         "$work" "$seeds" 2>"$root/build/fuzz/$name.log"; then
      tail -40 "$root/build/fuzz/$name.log"
      status=1
    else
      grep -E "stat::number_of_executed_units|Done [0-9]+ runs" "$root/build/fuzz/$name.log" | tail -1
    fi
  done
  return $status
}
