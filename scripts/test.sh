#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors and runs every test; then builds again
# with AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer and runs every test under them.
# The builds' options are the presets of CMakePresets.json (dev in build/, dev-asan in build-asan/),
# which set every option again, since build/ may have been configured before by scripts/run.sh with
# the tests off. The test presets make ctest fail when it finds no test (--no-tests=error) instead of
# passing on nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

for preset in dev dev-asan; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  ctest --preset "$preset"
done
