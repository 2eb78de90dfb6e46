#!/usr/bin/env bash
# Builds the fuzz harnesses of tests/fuzz with clang and libFuzzer in build-fuzz/ (a build of its
# own, apart from the module's builds) and runs each for a bounded time on its corpus.
#
# Usage: scripts/fuzz.sh [SECONDS] [HARNESS ...]
#   SECONDS  time each harness fuzzes (default 5); 0 only replays the corpus (the regression rows)
#   HARNESS  names such as numedit or pdftext (default: all)
# A crash, a sanitizer report, a broken invariant or an input that runs longer than the per-input
# timeout makes the script fail; the input is kept in build-fuzz/findings/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-5}
shift $(( $# > 0 ? 1 : 0 ))
build=$root/build-fuzz
corpora=$root/tests/fuzz/corpus

for tool in clang-14 clang++-14; do
  command -v "$tool" >/dev/null || { echo "fuzz.sh: $tool ausente (scripts/install-deps.sh instala)." >&2; exit 1; }
done
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$root/tests/fuzz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 "${launcher[@]}" >/dev/null

harnesses=("$@")
if [ ${#harnesses[@]} -eq 0 ]; then
  for dir in "$corpora"/*/; do harnesses+=("$(basename "$dir")"); done
fi
cmake --build "$build" -j "${R13_FUZZ_JOBS:-6}" --target "${harnesses[@]/#/fuzz_}"

export QT_QPA_PLATFORM=offscreen LANG=pt_BR.UTF-8
export ASAN_OPTIONS=detect_leaks=0:halt_on_error=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
for name in "${harnesses[@]}"; do
  # New inputs go to a scratch folder; the corpus in the tree is only read.
  scratch=$build/scratch/$name findings=$build/findings/$name
  rm -rf "$scratch"; mkdir -p "$scratch" "$findings"
  started=$(date +%s%N)
  if [ "$seconds" -gt 0 ]; then budget=(-max_total_time="$seconds"); else budget=(-runs=0); fi
  if "$build/fuzz_$name" "${budget[@]}" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
       -print_final_stats=1 -artifact_prefix="$findings/" "$scratch" "$corpora/$name" \
       >"$build/$name.log" 2>&1; then
    printf 'fuzz %-16s ok  %6d ms  %s\n' "$name" $(( ($(date +%s%N) - started) / 1000000 )) \
      "$(grep -a -o 'stat::number_of_executed_units: *[0-9]*' "$build/$name.log" | grep -o '[0-9]*$') runs"
  else
    status=1
    echo "fuzz $name: ACHADO (entrada em $findings/, registro em $build/$name.log)" >&2
    grep -a -E -A25 'ERROR:|invariant broken|runtime error' "$build/$name.log" | head -40 >&2 || tail -20 "$build/$name.log" >&2
  fi
done
exit $status
