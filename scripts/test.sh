#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors and runs every test; then builds again
# with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test under them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"

# Every option the builds depend on is set here, since build/ may have been configured before by
# scripts/run.sh (tests off); ctest fails when it finds no test instead of passing on nothing.
"$root/scripts/build.sh" "$root/build" -DR13_WERROR=ON -DR13_SANITIZE=OFF -DR13_BUILD_TESTS=ON \
    -DR13_BUILD_BENCH=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
(cd "$root/build" && ctest --output-on-failure --no-tests=error -j 2)

"$root/scripts/build.sh" "$root/build-asan" -DR13_WERROR=ON -DR13_SANITIZE=ON -DR13_BUILD_TESTS=ON \
    -DR13_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
(cd "$root/build-asan" && ctest --output-on-failure --no-tests=error -j 2)
