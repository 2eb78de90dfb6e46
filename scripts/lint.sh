#!/usr/bin/env bash
# lint.sh [BUILD_DIR]: the checks the tree holds itself to, over the compile commands of a configured
# build (build/ by default; every preset exports them): clang-tidy with .clang-tidy and clazy with
# the checks of .clazy, on the sources of the modules. Fails on any finding.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${1:-build}
jobs=${R13_LINT_JOBS:-$(nproc)}
scripts/install-deps.sh
[ -f "$build/compile_commands.json" ] || cmake --preset dev >/dev/null

modules='compat|traceability|format|data|plantdb|plantgen|reportengine|forms|lookup|reports|library|host|tools'
mapfile -t sources < <(python3 - "$build/compile_commands.json" "$root" "$modules" <<'PY'
import json, re, sys
commands, root, modules = sys.argv[1:]
pattern = re.compile(re.escape(root) + r'/(' + modules + r')/')
print('\n'.join(sorted({entry['file'] for entry in json.load(open(commands)) if pattern.match(entry['file'])})))
PY
)

run-clang-tidy -p "$build" -j "$jobs" -quiet "$root/($modules)/"
checks=$(grep -v '^#' .clazy | tr -d '[:space:]')
findings=$(printf '%s\n' "${sources[@]}" | xargs -P "$jobs" -n 4 clazy-standalone -p "$build" -checks="$checks" \
  --ignore-dirs="$root/$build|/usr" 2>&1 | grep -A3 'warning:\|error:' || true)
if [ -n "$findings" ]; then
  printf '%s\n' "$findings" >&2
  exit 1
fi
echo "clang-tidy and clazy: no findings in ${#sources[@]} sources."
