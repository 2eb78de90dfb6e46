#!/usr/bin/env bash
# The R13 benchmarks on demo plants made by the generator, with their figures printed:
#   - a plant-day: the list query and the run to the first preview page (bench_r13run, median of 5
#     runs), on a day of 2,000 carcasses (about 8,000 weighings in the plant) and on a day of 7,750
#     carcasses (about 8,000 weighings on the line);
#   - a month whose first deboning line alone has about 240,000 weighings (30 days of 7,750 carcasses;
#     that line takes a quarter of them), every weighing of that line rendered to PDF by `r13 render`:
#     wall time, processor time (user + system) and peak resident memory (/usr/bin/time -v), each the
#     median of RUNS runs (3 unless set in the environment);
#   - the same rows laid out by ReportLab from `r13 render --csv` (Debian python3-reportlab), in the
#     same session, against which the render aims at half the time.
# Plants are made once in WORK_DIR and reused when they are already there, of the current version.
# Usage: [RUNS=N] bench/reports/run_benchmarks.sh BUILD_DIR [WORK_DIR]
set -euo pipefail
"$(dirname "$0")/../../scripts/install-deps.sh" time python3-reportlab
build=$(cd "$1" && pwd)
work=${2:-$(mktemp -d)}
mkdir -p "$work"
r13="$build/bin/r13"
export R13_DB_PASSWORD=bench-only-password
source "$(dirname "$0")/bench_common.sh"

field() { grep "$1" "$work/time.log" | awk '{ print $NF }'; }

echo "== plant-day: list query and run to the first preview page"
echo "-- a day of 2,000 carcasses (about 8,000 weighings in the plant, a quarter of them on the line)"
plant "$work/day.db" 1 2000
"$build/bin/bench_r13run" "$work/day.db" BENCH 5 2>/dev/null
echo "-- a day of 7,750 carcasses (about 8,000 weighings on the line)"
plant "$work/line-day.db" 1 7750
"$build/bin/bench_r13run" "$work/line-day.db" BENCH 5 2>/dev/null

echo "== month to PDF by r13 render (first line, every weighing)"
plant "$work/month.db" 30 7750
runs=${RUNS:-3}
render=("$r13" render --db "$work/month.db" --user BENCH --company 1 --no-slaughter-range)
seconds=(); cpus=(); peaks=()
for run in $(seq "$runs"); do
  /usr/bin/time -v "${render[@]}" --pdf "$work/month.pdf" > "$work/render.out" 2> "$work/time.log"
  wall=$(field "Elapsed (wall clock)" | awk -F: '{ print ($1 * 60) + $2 }')
  cpu=$(echo "$(field "User time (seconds)") $(field "System time (seconds)")" | awk '{ print $1 + $2 }')
  peak=$(field "Maximum resident set size")
  echo "run $run: $(sed 's/\.$//' "$work/render.out"); ${wall} s (processor ${cpu} s), peak RSS $((peak / 1024)) MB"
  seconds+=("$wall"); cpus+=("$cpu"); peaks+=("$peak")
done
median_wall=$(printf '%s\n' "${seconds[@]}" | median)
echo "median of $runs runs: $median_wall s (processor $(printf '%s\n' "${cpus[@]}" | median) s)," \
     "peak RSS $(( $(printf '%s\n' "${peaks[@]}" | median | cut -d. -f1) / 1024 )) MB"

echo "== baseline: the same rows laid out by ReportLab"
"${render[@]}" --csv "$work/month.csv" >/dev/null
/usr/bin/python3 "$(dirname "$0")/reportlab_baseline.py" "$work/month.csv" "$work/month-reportlab.pdf" | tee "$work/reportlab.out"
reportlab=$(sed -n 's/.* laid out in \([0-9.]*\) s.*/\1/p' "$work/reportlab.out")
echo "r13 render takes $(echo "$median_wall $reportlab" | awk '{ printf "%.0f", 100 * $1 / $2 }')% of ReportLab's time (aim: 50% or less)"
