#!/usr/bin/env bash
# Configures, builds and tests the Release and the sanitizer Debug
# configurations, then the libFuzzer smoke runs.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/settings.sh || exit
source scripts/fuzz-smoke.sh

configure() {  # dir, extra cmake args...
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
}

configure build/release -DCMAKE_BUILD_TYPE=Release
configure build/debug -DCMAKE_BUILD_TYPE=Debug -DQVS_SANITIZE=ON -DQVS_BENCHMARKS=OFF
configure build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQVS_FUZZ=ON -DQVS_BENCHMARKS=OFF \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++

status=0
passed=0
failed=0
for cfg in release debug; do
  echo "== $cfg: build"
  cmake --build build/$cfg -j "$jobs"
  echo "== $cfg: test"
  ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest --test-dir build/$cfg -j "$jobs" --output-on-failure --timeout 300 \
    | tee build/$cfg/ctest.log | grep -vE '^ *(Start +[0-9]+:|[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed)' \
    || true
  summary=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' build/$cfg/ctest.log | tail -1)
  total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$summary")
  bad=$(sed -E 's/.*, ([0-9]+) tests failed.*/\1/' <<<"$summary")
  if [ -z "$summary" ] || [ "$bad" != 0 ]; then status=1; fi
  passed=$((passed + ${total:-0} - ${bad:-0}))
  failed=$((failed + ${bad:-0}))
done

echo "== fuzz: build"
cmake --build build/fuzz -j "$jobs"
fuzz_smoke build/fuzz/fuzzers.txt build/fuzz/corpus

if [ $status -eq 0 ]; then echo "all configurations passed"; else echo "FAILED"; fi
echo "$passed passed, $failed failed"
exit $status
