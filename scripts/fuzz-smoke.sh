# fuzz_smoke LIST WORKDIR: runs each libFuzzer target of LIST (lines
# `binary=corpus[=max_len]`) on its seeds, then for $fuzz_seconds seconds
# (none when 0) in a fresh corpus under WORKDIR; adds to the caller's
# `passed`, `failed` and `status`.
fuzz_smoke() {
  local list=$1 workdir=$2 bin corpus max_len name work limits
  while IFS='=' read -r bin corpus max_len; do
    [ -n "$bin" ] || continue
    name=$(basename "$bin")
    limits=()
    [ -z "${max_len:-}" ] || limits=(-max_len="$max_len")
    work=$workdir/$name
    rm -rf "$work"; mkdir -p "$work"
    echo "== fuzz: $name (seeds of $corpus, then ${fuzz_seconds}s)"
    if ! "$bin" -runs=0 "${limits[@]}" "$corpus" >"$work.replay.log" 2>&1; then
      tail -40 "$work.replay.log"; status=1; failed=$((failed + 1)); continue
    fi
    # libFuzzer reads a total time of 0 as no limit.
    if [ "$fuzz_seconds" -eq 0 ]; then passed=$((passed + 1)); continue; fi
    if ! "$bin" "${limits[@]}" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048 \
         -print_final_stats=0 "$work" "$corpus" >"$work.log" 2>&1; then
      tail -60 "$work.log"; status=1; failed=$((failed + 1))
    else
      passed=$((passed + 1))
    fi
  done <"$list"
}
