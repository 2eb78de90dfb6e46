# What the R13 benchmark scripts share; sourced, with $r13 the r13 tool that makes the plants.

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

plant() { # plant FILE DAYS CARCASSES_PER_DAY; a plant an older build made is made again
  [ -f "$1" ] && "$r13" plantdb check "$1" >/dev/null 2>&1 && return
  rm -f "$1"
  "$r13" plantdb create "$1" --days "$2" --carcasses-per-day "$3" --seed 7 \
      --db-user BENCH >/dev/null # password from R13_DB_PASSWORD
}

# timed LOG COMMAND...: runs COMMAND under /usr/bin/time -v, its output to LOG.out, and prints
# "WALL_SECONDS PEAK_RSS_MB".
timed() {
  local log=$1; shift
  /usr/bin/time -v "$@" > "$log.out" 2> "$log.time"
  local wall peak
  wall=$(grep "Elapsed (wall clock)" "$log.time" | awk '{ print $NF }' | awk -F: '{ print ($1 * 60) + $2 }')
  peak=$(grep "Maximum resident set size" "$log.time" | awk '{ print int($NF / 1024) }')
  echo "$wall $peak"
}
