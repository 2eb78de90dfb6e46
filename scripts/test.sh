#!/usr/bin/env bash
# Installs what is missing, checks that every source keeps the style of .clang-format, then builds
# with warnings as errors and runs every test three times: on Qt 6
# (dev, in build/), as the 32-bit x86 program of the plant's host on Qt 5.15, its last Qt, inside an
# i386 Debian 12 root made once per machine (scripts/test-i386.sh, in build-i386/; there the exports
# are also called with the host's conventions and the Windows DLL's boundary runs under 32-bit Wine),
# and on Qt 6 under AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer (dev-asan, in
# build-asan/). Between them, the demo report rendered by the Qt 6 and the i386 Qt 5.15 builds must
# give the same text on every page. After the dev stage the fuzz harnesses of tests/fuzz run a few
# seconds each (scripts/fuzz.sh, in build-fuzz/). Each stage prints what it cost.
# The builds' options are the presets of CMakePresets.json, which set every option again, since build/
# may have been configured before by scripts/run.sh with the tests off. The test presets make ctest
# fail when it finds no test (--no-tests=error) instead of passing on nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/ensure-ptbr-locale.sh # the tests run in the plant's language (LANG=pt_BR.UTF-8)
scripts/check-format.sh

build_and_test() {
  local started=$SECONDS
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1"
  ctest --preset "$1"
  echo "$1: build e testes em $((SECONDS - started)) s"
}

build_and_test dev
fuzz_started=$SECONDS
scripts/fuzz.sh 5 # each harness 5 s on its corpus and what it finds
echo "fuzz: harnesses em $((SECONDS - fuzz_started)) s"
scripts/test-i386.sh
R13_COMPARE_RUN_B="scripts/i386-root.sh run" scripts/compare-qt-builds.sh build build-i386
build_and_test dev-asan
