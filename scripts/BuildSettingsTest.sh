#!/usr/bin/env bash
# Checks the build settings that make build, run and test read: every make
# target takes QVS_JOBS, and QVS_FUZZ_SECONDS is a whole number.
set -u
cd "$(dirname "$0")/.."
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# value of QVS_FUZZ_SECONDS | what scripts/settings.sh answers (or its exit code)
while IFS='|' read -r value want; do
  got=$(QVS_FUZZ_SECONDS=$value scripts/settings.sh fuzz_seconds 2>/dev/null) || got="exit $?"
  [ "$got" = "$want" ] || fail "QVS_FUZZ_SECONDS='$value': '$got', expected '$want'"
done <<'CASES'
|20
0|0
45|45
010|10
abc|exit 2
1.5|exit 2
-5|exit 2
 3|exit 2
CASES

line=$(QVS_FUZZ_SECONDS=ten scripts/settings.sh fuzz_seconds 2>&1 >/dev/null)
[ "$line" = "error: QVS_FUZZ_SECONDS must be a whole number of at least 0, not 'ten'" ] ||
  fail "refusal line: '$line'"

# make test refuses a bad value before it configures anything (a cmake that
# fails stands in, so that a test.sh that went on stops at once).
stub=$(mktemp -d); trap 'rm -rf "$stub"' EXIT
printf '#!/bin/sh\necho "cmake was run"; exit 99\n' >"$stub/cmake"; chmod +x "$stub/cmake"
out=$(QVS_FUZZ_SECONDS=1.5 PATH="$stub:$PATH" bash scripts/test.sh 2>&1)
[ "$out" = "error: QVS_FUZZ_SECONDS must be a whole number of at least 0, not '1.5'" ] ||
  fail "test.sh with QVS_FUZZ_SECONDS=1.5 said: $out"

# QVS_FUZZ_SECONDS=0 replays the seeds and runs no timed fuzzing (which
# libFuzzer would take as no limit): a stand-in target records its calls.
source scripts/fuzz-smoke.sh
printf '#!/bin/sh\necho "$*" >>"%s/calls"\n' "$stub" >"$stub/target"; chmod +x "$stub/target"
echo "$stub/target=$stub/seeds=64" >"$stub/fuzzers.txt"
for seconds in 0 7; do
  : >"$stub/calls"; passed=0 failed=0 status=0 fuzz_seconds=$seconds
  fuzz_smoke "$stub/fuzzers.txt" "$stub/work" >/dev/null
  calls=$(cat "$stub/calls")
  want="-runs=0 -max_len=64 $stub/seeds"
  [ "$seconds" = 0 ] ||
    want+=$'\n'"-max_len=64 -max_total_time=7 -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 $stub/work/target $stub/seeds"
  [ "$calls" = "$want" ] || fail "fuzzing for $seconds s ran: $calls"
  [ "$passed/$failed/$status" = 1/0/0 ] || fail "fuzzing for $seconds s counted $passed/$failed/$status"
done

# Every build in the Makefile runs with the jobs asked for.
builds=$(QVS_JOBS=3 make -s -n -o deps build run | grep -- 'cmake --build')
[ "$(grep -c -- ' -j 3\b' <<<"$builds")" = 2 ] || fail "make build and run with QVS_JOBS=3: $builds"
QVS_JOBS=many make -s -n -o deps build >/dev/null 2>&1 && fail "make build took QVS_JOBS=many"

[ $failures -eq 0 ] && echo "build settings: all checks passed"
exit $((failures > 0))
