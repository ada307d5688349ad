#!/bin/sh
# Runs every libFuzzer target under fuzz/ for a bounded time each, in a build folder of its own.
#   scripts/fuzz.sh [seconds per target, default 60] [target ...]
# Needs clang and its fuzzer runtime (Debian 12: apt-get install clang libclang-rt-14-dev). Not part of CI.
# A finding is left in build-fuzz/findings/<target>/; turn it into a test (tests/<area>/) before mending it.
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-60}
[ $# -gt 0 ] && shift
build=${PELICANSTONE_FUZZ_BUILD:-build-fuzz}

if ! command -v clang++ >/dev/null 2>&1; then
  echo "clang++ is missing: apt-get install clang libclang-rt-14-dev" >&2
  exit 2
fi
if ! echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long){return 0;}' \
     | clang++ -x c++ -fsanitize=fuzzer - -o /dev/null 2>/dev/null; then
  echo "clang's fuzzer runtime is missing: apt-get install libclang-rt-14-dev" >&2
  exit 2
fi

launcher=""
command -v ccache >/dev/null 2>&1 && launcher="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPELICANSTONE_FUZZ=ON $launcher >/dev/null
cmake --build "$build" -j"${FUZZ_JOBS:-3}" --target fuzz_targets

targets="$*"
[ -n "$targets" ] || targets=$(cd fuzz && ls fuzz_*.cpp | sed 's/\.cpp$//')
status=0
for target in $targets; do
  corpus="$build/corpus/$target"
  findings="$build/findings/$target"
  mkdir -p "$corpus" "$findings"
  seeds=""
  [ -d "fuzz/seeds/$target" ] && seeds="fuzz/seeds/$target"
  echo "== $target: ${seconds}s"
  if ! "$build/fuzz/$target" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 -timeout=10 \
       -artifact_prefix="$findings/" -print_final_stats=1 "$corpus" $seeds 2>"$build/$target.log"; then
    echo "   FINDING: see $findings and $build/$target.log" >&2
    tail -n 30 "$build/$target.log" >&2
    status=1
  else
    grep -E "stat::number_of_executed_units|cov:" "$build/$target.log" | tail -n 2 | sed 's/^/   /'
  fi
done
exit $status
