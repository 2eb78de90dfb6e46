#!/usr/bin/env bash
# Installs what is missing, checks that every source keeps the style of .clang-format, then builds
# with warnings as errors and runs every test three times: on Qt 6
# (dev, in build/), on Qt 5.15, the last Qt for the plant's 32-bit Windows host (dev-qt5, in
# build-qt5/), and on Qt 6 under AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer
# (dev-asan, in build-asan/). Between them, the demo report rendered by the Qt 6 and the Qt 5.15
# builds must give the same text on every page.
# The builds' options are the presets of CMakePresets.json, which set every option again, since build/
# may have been configured before by scripts/run.sh with the tests off. The test presets make ctest
# fail when it finds no test (--no-tests=error) instead of passing on nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/ensure-ptbr-locale.sh # the tests run in the plant's language (LANG=pt_BR.UTF-8)
scripts/check-format.sh

build_and_test() {
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1"
  ctest --preset "$1"
}

build_and_test dev
build_and_test dev-qt5
scripts/compare-qt-builds.sh build build-qt5
build_and_test dev-asan
