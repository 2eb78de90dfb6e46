#!/usr/bin/env bash
# Memory that does not grow with the report. On a day (7,750 carcasses), a month (30 days of 7,750)
# and a quarter (90 days of 7,750) of the demo plant, every weighing of the first line:
#   - `r13 render --pdf`: wall time and peak resident memory;
#   - the preview from the filter window (bench_r13preview, one run per process): the first page
#     painted, the last page, paging to a page once it exists, the peak resident memory;
# each the median of RUNS runs (3 unless set), of the build and, when given, of a baseline build in
# the same session, their runs taken in turn. The month's PDF time is set against ReportLab laying
# out the same rows (reportlab_baseline.py, Debian python3-reportlab).
# The plants are made once in ${XDG_CACHE_HOME:-~/.cache}/r13-bench and reused while current.
# Usage: [RUNS=N] bench/reports/run_memory_benchmarks.sh BUILD_DIR [BASELINE_DIR]
#   (each folder holds bin/r13 and bin/bench_r13preview)
set -euo pipefail
"$(dirname "$0")/../../scripts/install-deps.sh" time python3-reportlab
builds=("$(cd "$1" && pwd)")
names=(build)
if [ $# -gt 1 ]; then builds+=("$(cd "$2" && pwd)"); names+=(baseline); fi
r13="${builds[0]}/bin/r13"
runs=${RUNS:-3}
export R13_DB_PASSWORD=bench-only-password QT_QPA_PLATFORM=offscreen
source "$(dirname "$0")/bench_common.sh"
plants=${XDG_CACHE_HOME:-$HOME/.cache}/r13-bench
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$plants"
plant "$plants/line-day.db" 1 7750
plant "$plants/month.db" 30 7750
plant "$plants/quarter.db" 90 7750

# field NAME FILE: the number after NAME in the line of medians of bench_r13preview
field() { sed -n "s/^median of .*$1 \([0-9.]*\).*/\1/p" "$2"; }
medianOf() { tr ' ' '\n' <<< "$1" | grep . | median; }

for period in line-day month quarter; do
  echo "== $period: every weighing of the first line"
  declare -A pdfWall=() pdfPeak=() first=() last=() paging=() longest=() peak=()
  for run in $(seq "$runs"); do
    for i in "${!builds[@]}"; do
      b=${builds[$i]} n=${names[$i]}
      read -r wall rss < <(timed "$work/pdf" "$b/bin/r13" render --db "$plants/$period.db" --user BENCH --company 1 \
                             --no-slaughter-range --pdf "$work/$period.pdf")
      "$b/bin/bench_r13preview" "$plants/$period.db" BENCH 1 > "$work/preview.out" 2>/dev/null
      echo "run $run $n: PDF ${wall} s, ${rss} MB ($(sed 's/\.$//' "$work/pdf.out" | sed 's/.*: //'));" \
           "preview: $(grep '^run' "$work/preview.out" | sed 's/^run 1: //')"
      pdfWall[$n]+="$wall "; pdfPeak[$n]+="$rss "
      first[$n]+="$(field "first page painted" "$work/preview.out") "
      last[$n]+="$(field "last page" "$work/preview.out") "
      paging[$n]+="$(field "paging to a page" "$work/preview.out") "
      longest[$n]+="$(sed -n 's/^median of .*(longest \([0-9.]*\) ms).*/\1/p' "$work/preview.out") "
      peak[$n]+="$(field "peak RSS" "$work/preview.out") "
    done
  done
  for n in "${names[@]}"; do
    echo "median of $runs runs, $n: PDF $(medianOf "${pdfWall[$n]}") s, $(medianOf "${pdfPeak[$n]}") MB;" \
         "preview: first page $(medianOf "${first[$n]}") ms, last page $(medianOf "${last[$n]}") s," \
         "peak $(medianOf "${peak[$n]}") MB$([ -n "${paging[$n]// /}" ] && echo ", paging to a page $(medianOf "${paging[$n]}") ms (longest $(medianOf "${longest[$n]}") ms)")"
  done
  if [ "$period" = month ]; then
    monthWall=$(medianOf "${pdfWall[build]}")
  fi
done

echo "== baseline: the month's rows laid out by ReportLab"
"$r13" render --db "$plants/month.db" --user BENCH --company 1 --no-slaughter-range --csv "$work/month.csv" >/dev/null
/usr/bin/python3 "$(dirname "$0")/reportlab_baseline.py" "$work/month.csv" "$work/month-reportlab.pdf" | tee "$work/reportlab.out"
reportlab=$(sed -n 's/.* laid out in \([0-9.]*\) s.*/\1/p' "$work/reportlab.out")
echo "the month to PDF takes $(echo "$monthWall $reportlab" | awk '{ printf "%.3f", $1 / $2 }') of ReportLab's time (aim: 0.17 or less)"
