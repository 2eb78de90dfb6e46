#!/usr/bin/env bash
# R13 on plants that keep years of history. Demo plants of 1, 365 and 1,095 days of 2,000 head a
# day, all ending on the same day; on each, the default run (that slaughter day, the first line, to
# CSV) by `r13 render`: the median of RUNS runs (5 unless set) and its ratio to the one-day plant.
# Then the month to PDF (first line, every weighing, about 240,000 weighings): by phase
# (bench_r13month) and whole by `r13 render` (wall time and peak resident memory, /usr/bin/time -v).
# With a baseline build the same runs of that build follow each run of this one, in the same session
# and on the same plant files, so that both face the same load.
# Plants are made once in WORK_DIR (a year of history takes minutes) and reused.
# Usage: [RUNS=N] bench/reports/run_history.sh BUILD_DIR WORK_DIR [BASELINE_BUILD_DIR]
set -euo pipefail
"$(dirname "$0")/../../scripts/install-deps.sh" time
builds=("$(cd "$1" && pwd)")
names=("this build")
work=$2
if [ $# -ge 3 ]; then
  builds+=("$(cd "$3" && pwd)")
  names+=("baseline")
fi
mkdir -p "$work"
r13="${builds[0]}/bin/r13"
export R13_DB_PASSWORD=bench-only-password
runs=${RUNS:-5}
last_day=2025-06-30 # every plant ends on this day, so that plants made on other days still serve
slaughter_day=$(date -d "$last_day" +%d/%m/%Y)

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

plant() { # plant FILE DAYS CARCASSES_PER_DAY; a plant an older build made is made again
  if [ ! -f "$1" ] || ! "$r13" plantdb check "$1" >/dev/null 2>&1; then
    rm -f "$1"
    echo "making $(basename "$1") ($2 days of $3 head) ..."
    "$r13" plantdb create "$1" --days "$2" --carcasses-per-day "$3" --seed 7 \
        --start "$(date -d "$last_day - $(($2 - 1)) days" +%Y-%m-%d)" \
        --db-user BENCH >/dev/null # password from R13_DB_PASSWORD
  fi
}

seconds_of() { # seconds_of COMMAND...: wall seconds of one run, its output thrown away
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>>"$work/render-errors.log"
  end=$(date +%s%N)
  echo "$start $end" | awk '{ printf "%.3f", ($2 - $1) / 1e9 }'
}

echo "== the default run (slaughter day $slaughter_day, first line, to CSV), median of $runs runs"
declare -A one_day
for days in 1 365 1095; do
  db="$work/history-$days.db"
  plant "$db" "$days" 2000
  declare -A times=()
  for run in $(seq "$runs"); do
    for i in "${!builds[@]}"; do
      times[$i]+="$(seconds_of "${builds[$i]}/bin/r13" render --db "$db" --user BENCH --company 1 \
          --slaughter-from "$slaughter_day" --slaughter-to "$slaughter_day" --csv "$work/history-$i.csv") "
    done
  done
  for i in "${!builds[@]}"; do
    median_s=$(echo "${times[$i]}" | tr ' ' '\n' | grep . | median)
    [ "$days" = 1 ] && one_day[$i]=$median_s
    echo "$days-day plant, ${names[$i]}: $median_s s (runs: ${times[$i]% }), $(echo "$median_s ${one_day[$i]}" |
        awk '{ printf "%.2f", $1 / $2 }') times the one-day plant"
  done
done

echo "== the month to PDF (first line, every weighing)"
month="$work/month.db"
plant "$month" 30 7750
for i in "${!builds[@]}"; do
  echo "-- ${names[$i]}: by phase"
  "${builds[$i]}/bin/bench_r13month" "$month" BENCH "$work/month-phases.pdf" 3 2>/dev/null | tail -1
done
field() { grep "$1" "$work/time.log" | awk '{ print $NF }'; }
declare -A walls=() peaks=()
for run in $(seq 3); do
  for i in "${!builds[@]}"; do
    /usr/bin/time -v "${builds[$i]}/bin/r13" render --db "$month" --user BENCH --company 1 --no-slaughter-range \
        --pdf "$work/month-$i.pdf" >/dev/null 2> "$work/time.log"
    walls[$i]+="$(field "Elapsed (wall clock)" | awk -F: '{ print ($1 * 60) + $2 }') "
    peaks[$i]+="$(( $(field "Maximum resident set size") / 1024 )) "
  done
done
for i in "${!builds[@]}"; do
  echo "-- ${names[$i]}: r13 render --pdf, median of 3: $(echo "${walls[$i]}" | tr ' ' '\n' | grep . | median) s" \
       "(runs: ${walls[$i]% }), peak RSS $(echo "${peaks[$i]}" | tr ' ' '\n' | grep . | median) MB"
done
