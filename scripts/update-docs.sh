#!/usr/bin/env bash
# Copies the README's pictures from the screenshots that the end-to-end tests of each program took
# (run scripts/test-all.sh first): the bundled sample star in the Linux viewer, and the first paint
# of the two-series test star in each program, as a user sees them, and the middle button's readout.
set -euo pipefail
cd "$(dirname "$0")/.."
mkdir -p docs
for pair in linux:lumicurve win64:Lumicurve win32:Lumicurve32; do
  preset=${pair%%:*} program=${pair#*:}
  shot=build/$preset/tests/e2e/screenshots/$program-plot-first-paint.png
  if [ ! -f "$shot" ]; then
    echo "update-docs: no $shot: run the $preset end-to-end tests first" >&2
    exit 1
  fi
  cp "$shot" "docs/$program.png"
  echo "update-docs: docs/$program.png from $shot"
done
sample=build/linux/tests/tools/screens/t_umi-viewer.png
if [ ! -f "$sample" ]; then
  echo "update-docs: no $sample: run the linux tests first" >&2
  exit 1
fi
cp "$sample" docs/sample-star.png
echo "update-docs: docs/sample-star.png from $sample"
readout=build/linux/tests/e2e/screenshots/lumicurve-readout-observation-marked.png
if [ ! -f "$readout" ]; then
  echo "update-docs: no $readout: run the linux end-to-end tests first" >&2
  exit 1
fi
cp "$readout" docs/readout.png
echo "update-docs: docs/readout.png from $readout"
