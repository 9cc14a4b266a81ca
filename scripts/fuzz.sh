#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer, UndefinedBehaviorSanitizer) and runs each
# for a bounded time, SECONDS per target (default 60). Any crash, sanitizer report, leak, timeout or
# broken rule fails the run; the input that caused it is left in build/fuzz/findings/.
# A longer run: scripts/fuzz.sh 600
set -uo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}

cmake --preset fuzz -Wno-dev >/dev/null || exit 1
cmake --build --preset fuzz || exit 1

# Absolute paths: a target may change its working folder.
build=$PWD/build/fuzz
findings=$build/findings
mkdir -p "$findings"

# Seed corpora: the committed seeds, the real exports of the fixtures (cut to what one input can
# hold) and the bad files of the loader's tests.
seed() {
  local target=$1 corpus=$build/corpus/$1
  mkdir -p "$corpus"
  [ -d tests/fuzz/seeds/$target ] && cp -n tests/fuzz/seeds/$target/* "$corpus"/ 2>/dev/null
  case $target in
    loader|line_channel)
      for f in tests/fixtures/*.csv; do
        local name=$(basename "$f" .csv)
        { [ "$target" = loader ] && printf '\003'; head -c 16000 "$f"; } > "$corpus/$name"
      done ;;
  esac
  echo "$corpus"
}

failed=()
for target in loader line_channel startup interaction; do
  corpus=$(seed $target)
  echo "::: fuzz_$target for ${seconds}s, corpus $(ls "$corpus" | wc -l) files"
  if ! "$build/tests/fuzz/fuzz_$target" "$corpus" -max_total_time="$seconds" -timeout=10 \
       -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 -artifact_prefix="$findings/${target}-" \
       > "$build/fuzz_$target.log" 2>&1; then
    failed+=("$target")
    tail -n 40 "$build/fuzz_$target.log"
  fi
  grep -E '^stat::number_of_executed_units|^Done|^#[0-9]+.*DONE' "$build/fuzz_$target.log" | tail -n 2
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz: FAILED: ${failed[*]} (inputs in $findings)"
  exit 1
fi
echo "fuzz: every target ran ${seconds}s without a finding"
