#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer, UndefinedBehaviorSanitizer) and runs them,
# all five side by side, one process each.
#
#   scripts/fuzz.sh           the check of the test command: every target replays its committed
#                             corpus (tests/fuzz/seeds/<target>/ and the inputs derived from
#                             tests/fixtures), then explores from it for a fixed number of runs with
#                             a fixed random seed. The same tree always gives the same verdict.
#   scripts/fuzz.sh SECONDS [RUNS]
#                             open-ended exploration for SECONDS per target, or until it has run RUNS
#                             inputs if that comes first, from a corpus kept in build/fuzz/corpus/,
#                             which grows from run to run. Not part of the tests.
#
# Any crash, sanitizer report, leak or broken rule fails the run; the input that caused it is left
# in build/fuzz/findings/. A finding becomes a seed in tests/fuzz/seeds/<target>/ beside its fix.
set -uo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-}
max_runs=${2:--1}
if { [ -n "$seconds" ] && ! [[ $seconds =~ ^[0-9]+$ ]]; } || ! [[ $max_runs =~ ^(-1|[0-9]+)$ ]] || [ $# -gt 2 ]; then
  echo "usage: scripts/fuzz.sh [SECONDS [RUNS]]" >&2
  exit 2
fi

targets=(loader line_channel startup interaction batched_interaction)
# The runs of the check's exploration, each a minute or less here, and the longest input: an
# interaction input uses at most 1 + 3 * 64 bytes, a command line needs no more than a few hundred.
declare -A runs=([loader]=100000 [line_channel]=50000 [startup]=1000000 [interaction]=30000 [batched_interaction]=25000)
declare -A max_len=([loader]=65536 [line_channel]=65536 [startup]=4096 [interaction]=256 [batched_interaction]=256)
random_seed=1

cmake --preset fuzz -Wno-dev >/dev/null || exit 1
cmake --build --preset fuzz || exit 1

# Absolute paths: a target may change its working folder.
build=$PWD/build/fuzz
findings=$build/findings
mkdir -p "$findings"

# The committed seeds and the real exports of the fixtures, cut to what one input holds (for the
# loader after a first byte 3, which chooses the band of slot 3, "V", and once more after a first
# byte 234, which chooses V too and adds further bands and leaves the fainter-than and discrepant
# observations out), written to build/fuzz/derived/. Prints the files one a line, in name order,
# so that every run starts from the same list.
seed_files() {
  local target=$1 derived=$build/derived/$1
  rm -rf "$derived" && mkdir -p "$derived"
  case $target in
    loader|line_channel)
      for f in tests/fixtures/*.csv; do
        { [ "$target" = loader ] && printf '\003'; head -c 16000 "$f"; } > "$derived/$(basename "$f" .csv)"
        if [ "$target" = loader ]; then
          { printf '\352'; head -c 16000 "$f"; } > "$derived/$(basename "$f" .csv)-marks"
        fi
      done ;;
  esac
  find "$PWD/tests/fuzz/seeds/$target" "$derived" -type f 2>/dev/null | LC_ALL=C sort
}

# Prints what a run did: executions, their rate and the corpus it ended with.
summary() {
  local log=$1
  local executed rate first last
  executed=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  first=$(grep 'INITED' "$log" | grep -oE 'corp: [0-9]+/[0-9]+[a-zA-Z]*' | head -n 1)
  last=$(grep -oE 'corp: [0-9]+/[0-9]+[a-zA-Z]*' "$log" | tail -n 1)
  echo "${executed:-?} executions, ${rate:-?}/s, ${first:-corp: ?} at the start, ${last:-corp: ?} at the end"
}

# The check: replay, then a bounded exploration into a fresh folder. The inputs are given in a fixed
# order (-seed_inputs, -shuffle=0) and the mutations use no compared values (-use_cmp=0): those
# include addresses, which differ from process to process, and would make each run explore
# differently. No time limit decides the outcome; the per-input timeout only keeps a hang from
# stopping the test command for ever.
check() {
  local target=$1 log=$build/fuzz_$1.log list=$build/seeds_$1.txt work=$build/explore/$1
  local fuzzer=$build/tests/fuzz/fuzz_$target
  seed_files "$target" > "$list"
  rm -rf "$work" && mkdir -p "$work"
  {
    xargs -d '\n' "$fuzzer" -timeout=300 -rss_limit_mb=2048 -artifact_prefix="$findings/$target-" < "$list" &&
    "$fuzzer" "$work" -seed_inputs=@<(paste -sd, "$list") -seed=$random_seed -runs="${runs[$target]}" \
      -max_len="${max_len[$target]}" -shuffle=0 -reload=0 -use_cmp=0 -timeout=300 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$findings/$target-"
  } > "$log" 2>&1
}

# Open-ended exploration from the corpus of earlier runs.
explore() {
  local target=$1 log=$build/fuzz_$1.log corpus=$build/corpus/$1
  mkdir -p "$corpus"
  seed_files "$target" | xargs -d '\n' cp -n -t "$corpus"
  "$build/tests/fuzz/fuzz_$target" "$corpus" -max_total_time="$seconds" -runs="$max_runs" -max_len="${max_len[$target]}" \
    -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/$target-" > "$log" 2>&1
}

declare -A pids
for target in "${targets[@]}"; do
  if [ -z "$seconds" ]; then check "$target" & else explore "$target" & fi
  pids[$target]=$!
done

failed=()
for target in "${targets[@]}"; do
  if wait "${pids[$target]}"; then
    echo "fuzz_$target: $(summary "$build/fuzz_$target.log")"
  else
    failed+=("$target")
    echo "fuzz_$target: FAILED"
    tail -n 40 "$build/fuzz_$target.log"
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz: FAILED: ${failed[*]} (inputs in $findings)"
  exit 1
fi
if [ -z "$seconds" ]; then
  echo "fuzz: every target replayed its corpus and explored its fixed runs (seed $random_seed) without a finding"
else
  echo "fuzz: every target explored ${seconds}s without a finding (corpora in $build/corpus)"
fi
