#!/usr/bin/env bash
# Builds every benchmark of the linux preset (Release-like, RelWithDebInfo) and runs them one after
# the other; each program ends with the ratios its rows stand for, each beside its floor or the row
# it is set against, and its aim. Arguments go to each benchmark program, e.g.
# scripts/bench.sh --benchmark_filter=Load. The first-frame and snapshot rows need Xvfb and gnuplot
# (scripts/install-deps.sh).
# LUMICURVE_BENCH_BUILD_DIR chooses another build folder for the same preset. A benchmark that does
# not build, or does not run to its end, fails the script.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build=${LUMICURVE_BENCH_BUILD_DIR:-build/linux}

cmake --preset linux -B "$build" -DLUMICURVE_BENCH=ON >/dev/null
targets=$(cmake --build "$build" --target help | sed -n 's/^\(bench_[A-Za-z0-9_]*\):.*/\1/p' | sort -u)
if [ -z "$targets" ]; then
  echo "bench.sh: no benchmark targets (is Google Benchmark installed?)" >&2
  exit 1
fi
# Each benchmark is built and run on its own, so that one that does not build does not keep the
# others from running; the script still fails at the end.
status=0
for target in $targets; do
  echo "== $target"
  if ! cmake --build "$build" --target "$target"; then
    echo "bench.sh: $target does not build" >&2
    status=1
    continue
  fi
  program=$(find "$build/bench" -type f -name "$target" -perm -u+x | head -n 1)
  if [ -z "$program" ]; then
    echo "bench.sh: $target built no program under $build/bench" >&2
    status=1
    continue
  fi
  "$program" "$@" || status=1
done
exit $status
