#!/usr/bin/env bash
# The build settings that make build, run and test read from the
# environment, checked once: sourced, it sets `jobs` and `fuzz_seconds` or
# prints one error line and returns 2; run, it prints the one named.
#   QVS_JOBS          parallel build and test jobs (default: processors)
#   QVS_FUZZ_SECONDS  seconds of timed fuzzing per target, 0 for none (default 20)

qvs_whole_number() {  # variable, value, least
  if ! [[ $2 =~ ^[0-9]+$ ]] || ((10#$2 < $3)); then
    echo "error: $1 must be a whole number of at least $3, not '$2'" >&2
    return 2
  fi
}

qvs_read_settings() {
  jobs=${QVS_JOBS:-$(nproc)}
  fuzz_seconds=${QVS_FUZZ_SECONDS:-20}
  qvs_whole_number QVS_JOBS "$jobs" 1 || return
  qvs_whole_number QVS_FUZZ_SECONDS "$fuzz_seconds" 0 || return
  jobs=$((10#$jobs))
  fuzz_seconds=$((10#$fuzz_seconds))
}

if [[ ${BASH_SOURCE[0]} == "$0" ]]; then
  set -u
  qvs_read_settings || exit
  case ${1:-} in
    jobs) echo "$jobs" ;;
    fuzz_seconds) echo "$fuzz_seconds" ;;
    *) echo "usage: $0 jobs|fuzz_seconds" >&2; exit 2 ;;
  esac
else
  qvs_read_settings
fi
