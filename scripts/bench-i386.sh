#!/usr/bin/env bash
# The 32-bit budget: a benchmark of the i386 build (scripts/test-i386.sh makes build-i386/), run inside
# the i386 root with the process's address space limited to 2 GB (ulimit -v), as a 32-bit Windows
# process has it; prints the benchmark's own figures and its peak resident memory (GNU time).
#   scripts/bench-i386.sh                 the month: bench_r13month on a plant of 30 days of 7,750
#                                         carcasses (about 240,000 weighings on the first line), to PDF
#   scripts/bench-i386.sh COMMAND ARG...  any other benchmark, run the same way from the tree's top;
#                                         $R13_BENCH_WORK is a folder for its plants and output
# The plants are made once in build-i386/bench/ (by the i386 build's r13) and reused.
# Environment: RUNS (default 3), the runs the month benchmark makes.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -x build-i386/bin/r13 ] || { echo "bench-i386: build-i386/ não existe: rode scripts/test-i386.sh antes" >&2; exit 1; }
limit_kb=$((2 * 1024 * 1024))

# shellcheck disable=SC2016 # expanded inside the root
exec scripts/i386-root.sh run /bin/bash -c '
  set -euo pipefail
  cd "$1"
  limit_kb=$2
  runs=$3
  shift 3
  export R13_BENCH_WORK=$PWD/build-i386/bench R13_DB_PASSWORD=bench-only-password QT_QPA_PLATFORM=offscreen
  mkdir -p "$R13_BENCH_WORK"
  if [ $# -eq 0 ]; then
    month=$R13_BENCH_WORK/month.db
    if ! { [ -f "$month" ] && build-i386/bin/r13 plantdb check "$month" >/dev/null 2>&1; }; then
      rm -f "$month"
      echo "bench-i386: criando a planta de um mês (30 dias de 7.750 carcaças)"
      build-i386/bin/r13 plantdb create "$month" --days 30 --carcasses-per-day 7750 --seed 7 --db-user BENCH >/dev/null
    fi
    set -- build-i386/bin/bench_r13month "$month" BENCH "$R13_BENCH_WORK/month.pdf" "$runs"
  fi
  ulimit -v "$limit_kb"
  echo "bench-i386: $* (espaço de endereçamento limitado a $((limit_kb / 1024)) MB)"
  status=0
  /usr/bin/time -v -o "$R13_BENCH_WORK/time.log" "$@" || status=$?
  peak=$(sed -n "s/.*Maximum resident set size (kbytes): //p" "$R13_BENCH_WORK/time.log")
  echo "bench-i386: pico de memória residente ${peak:-?} kB ($(( ${peak:-0} / 1024 )) MB), saída $status"
  exit "$status"
' bench-i386 "$PWD" "$limit_kb" "${RUNS:-3}" "$@"
