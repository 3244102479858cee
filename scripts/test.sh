#!/usr/bin/env bash
# Configures, builds and tests the Release and the sanitizer Debug
# configurations, then the libFuzzer smoke runs.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${QVS_JOBS:-$(nproc)}
fuzz_seconds=${QVS_FUZZ_SECONDS:-20}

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
while IFS='=' read -r bin corpus max_len; do
  [ -n "$bin" ] || continue
  name=$(basename "$bin")
  limits=()
  [ -z "${max_len:-}" ] || limits=(-max_len="$max_len")
  work=build/fuzz/corpus/$name
  rm -rf "$work"; mkdir -p "$work"
  echo "== fuzz: $name (seeds of $corpus, then ${fuzz_seconds}s)"
  if ! "$bin" -runs=0 "${limits[@]}" "$corpus" >"$work.replay.log" 2>&1; then
    tail -40 "$work.replay.log"; status=1; failed=$((failed + 1)); continue
  fi
  if ! "$bin" "${limits[@]}" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048 \
       -print_final_stats=0 "$work" "$corpus" >"$work.log" 2>&1; then
    tail -60 "$work.log"; status=1; failed=$((failed + 1))
  else
    passed=$((passed + 1))
  fi
done < build/fuzz/fuzzers.txt

if [ $status -eq 0 ]; then echo "all configurations passed"; else echo "FAILED"; fi
echo "$passed passed, $failed failed"
exit $status
