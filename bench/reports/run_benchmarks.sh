#!/usr/bin/env bash
# The R13 benchmarks on demo plants made by the generator, with their figures printed:
#   - a plant-day (2,000 carcasses, about 8,000 weighings): the list query and the run to the first
#     preview page (bench_r13run, median of 5 runs);
#   - a month (30 such days, about 240,000 weighings), the first line's every weighing rendered to PDF
#     by `r13 render`: wall time and peak resident memory (/usr/bin/time -v), median of 3 runs;
#   - the same rows laid out by ReportLab from `r13 render --csv` (Debian python3-reportlab).
# Usage: bench/reports/run_benchmarks.sh BUILD_DIR [WORK_DIR]
set -euo pipefail
build=$(cd "$1" && pwd)
work=${2:-$(mktemp -d)}
mkdir -p "$work"
r13="$build/bin/r13"
export R13_DB_PASSWORD=bench-only-password

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

plant() { # plant FILE DAYS
  [ -f "$1" ] || "$r13" plantdb create "$1" --days "$2" --carcasses-per-day 2000 --seed 7 \
      --db-user BENCH --db-password "$R13_DB_PASSWORD" >/dev/null
}

echo "== plant-day: list query and run to the first preview page"
plant "$work/day.db" 1
"$build/bin/bench_r13run" "$work/day.db" BENCH 5 2>/dev/null

echo "== month to PDF by r13 render"
plant "$work/month.db" 30
seconds=(); peaks=()
for run in 1 2 3; do
  /usr/bin/time -v "$r13" render --db "$work/month.db" --user BENCH --company 1 --no-slaughter-range \
      --pdf "$work/month.pdf" > "$work/render.out" 2> "$work/time.log"
  wall=$(grep "Elapsed (wall clock)" "$work/time.log" | awk '{ print $NF }' | awk -F: '{ print ($1 * 60) + $2 }')
  peak=$(grep "Maximum resident set size" "$work/time.log" | awk '{ print $NF }')
  echo "run $run: $(cat "$work/render.out"); ${wall} s, peak RSS $((peak / 1024)) MB"
  seconds+=("$wall"); peaks+=("$peak")
done
echo "median of 3 runs: $(printf '%s\n' "${seconds[@]}" | median) s, peak RSS $(( $(printf '%s\n' "${peaks[@]}" | median | cut -d. -f1) / 1024 )) MB"

echo "== baseline: the same rows laid out by ReportLab"
"$r13" render --db "$work/month.db" --user BENCH --company 1 --no-slaughter-range --csv "$work/month.csv" >/dev/null
/usr/bin/python3 "$(dirname "$0")/reportlab_baseline.py" "$work/month.csv" "$work/month-reportlab.pdf"
