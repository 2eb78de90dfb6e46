#!/usr/bin/env bash
# The tree as the 32-bit x86 program the plant's host is: inside the i386 Debian 12 root
# (scripts/i386-root.sh, made on first use), builds everything on Qt 5.15 with warnings as errors (the
# dev-qt5 options) in build-i386/, and runs every test there. The root has every package the tests
# need, so a test that skips there fails this script. Prints what each stage cost.
# Usage: scripts/test-i386.sh [JOBS] (default: the number of processors)
set -euo pipefail
cd "$(dirname "$0")/.."
tree=$(pwd)
jobs=${1:-$(nproc)}

started=$SECONDS
scripts/i386-root.sh path >/dev/null
echo "i386: raiz pronta em $((SECONDS - started)) s"

# shellcheck disable=SC2016 # expanded inside the root
scripts/i386-root.sh run /bin/bash -c '
  set -euo pipefail
  cd "$1"
  jobs=$2
  started=$SECONDS
  cmake --preset dev-qt5 -B build-i386 -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >/dev/null
  cmake --build build-i386 -j "$jobs"
  echo "i386: build em $((SECONDS - started)) s"
  started=$SECONDS
  ctest --test-dir build-i386 --output-on-failure --no-tests=error -j "$jobs" | tee build-i386/ctest.log
  echo "i386: testes em $((SECONDS - started)) s"
  if grep -q "(Skipped)" build-i386/ctest.log; then
    echo "i386: testes pulados na raiz i386, que tem todos os pacotes:" >&2
    grep "(Skipped)" build-i386/ctest.log >&2
    exit 1
  fi
' test-i386 "$tree" "$jobs"
