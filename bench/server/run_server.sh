#!/usr/bin/env bash
# R13 on a PostgreSQL server against the embedded file, with its figures printed:
#   - a month of demo plant (30 days of CARCASSES head, 2,000 unless set) made by `r13 plantdb create`
#     on a throwaway server and as a file (wall time; aim on the server: under 60 s);
#   - a day's default run (today, the first line of company 1) rendered to PDF from the server and from
#     the file: median of 5 runs each, and their ratio (aim: 1.5 or less);
#   - the month (every weighing of the first line) to PDF from both: median of RUNS runs (3 unless
#     set), and their ratio (aim: 1.5 or less);
#   - 20 `r13 render --server` processes started together, each with its own production-order list
#     and a company of its own among the plant's four, each writing its day's PDF and its rows as CSV,
#     ROUNDS times (3 unless set): every session's rows are compared with those of the same run made
#     alone (any difference prints FAIL and the script exits non-zero); the median and 95th percentile
#     of one render, the time until all 20 are done, and that time against the ideal of the 20 single
#     runs shared by 2 cores (aim: 1.3 or less), each single run timed on one core.
# With 2,000 head a day the first line of company 1 weighs about 2,000 pieces a day; CARCASSES=7750
# gives it about 8,000 a day and 240,000 in the month, the sizes of the day and month aims.
# The server is a throwaway cluster (tests/fixtures/pgcluster.sh) in WORK_DIR, removed at the end, also
# on failure. The whole benchmark, the server with it, runs on the two processors CORES names (0,1
# unless set), the size of a plant's machine, whatever the machine running it has.
# Usage: [RUNS=N] [ROUNDS=N] [CARCASSES=N] [CORES=A,B] bench/server/run_server.sh BUILD_DIR [WORK_DIR]
set -euo pipefail
cores=${CORES:-0,1}
if [ "${R13_BENCH_CORES:-}" != "$cores" ]; then
  export R13_BENCH_CORES=$cores
  exec taskset -c "$cores" bash "$0" "$@"
fi
first_core=${cores%%,*}
here=$(cd "$(dirname "$0")" && pwd)
pgcluster="$here/../../tests/fixtures/pgcluster.sh"
build=$(cd "$1" && pwd)
work=${2:-$(mktemp -d)}
mkdir -p "$work"
work=$(cd "$work" && pwd)
chmod 0755 "$work" # the server's system user reaches its cluster folder inside
r13="$build/bin/r13"
runs=${RUNS:-3}
rounds=${ROUNDS:-3}
carcasses=${CARCASSES:-2000}
sessions=20
cluster="$work/cluster"

trap 'bash "$pgcluster" remove "$cluster"' EXIT
port=$(bash "$pgcluster" start "$cluster")
psql=$(ls -d /usr/lib/postgresql/*/bin/psql | sort -V | tail -n 1)
admin() { # admin DATABASE: the SQL on standard input, as the cluster's administrator over the socket
  local command=("$psql" -h "$cluster" -p "$port" -U r13admin -d "$1" -v ON_ERROR_STOP=1 -qAt -f -)
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "${command[@]}"; else "${command[@]}"; fi
}
# Passwords travel in the environment and on standard input, never on a command line.
PGPASSWORD=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
export PGPASSWORD
echo "ALTER ROLE r13admin PASSWORD '$PGPASSWORD'" | admin postgres
export R13_DB_PASSWORD=bench-only-password
server="postgresql://127.0.0.1:$port/plant"

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
p95() { sort -n | awk '{ v[NR] = $1 } END { i = int(0.95 * NR + 0.999); print v[i] }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
now() { date +%s.%N; }
elapsed() { awk -v s="$1" -v e="$(now)" 'BEGIN { printf "%.3f", e - s }'; }
# timed OUT_SECONDS COMMAND...: runs the command quietly and writes its wall time to OUT_SECONDS.
timed() {
  local out=$1 start
  shift
  start=$(now)
  "$@" >/dev/null 2>"$out.err" || { echo "FAIL: $* ($(cat "$out.err"))"; return 1; }
  elapsed "$start" >"$out"
}

echo "== a month of demo plant: 30 days of $carcasses head"
create=(plantdb create --days 30 --carcasses-per-day "$carcasses" --seed 7 --db-user BENCH)
timed "$work/create-server.s" "$r13" "${create[@]}" --server "postgresql://r13admin@127.0.0.1:$port/plant"
rm -f "$work/plant.db"
timed "$work/create-file.s" "$r13" "${create[@]}" "$work/plant.db"
echo "on the server: $(cat "$work/create-server.s") s (aim: under 60 s); as a file: $(cat "$work/create-file.s") s"

# compare LABEL RUNS ARGS...: the same render from the file and from the server, medians and ratio.
compare() {
  local label=$1 n=$2 run
  shift 2
  local file=() server_s=()
  for run in $(seq "$n"); do
    timed "$work/t.s" "$r13" render --db "$work/plant.db" "$@"
    file+=("$(cat "$work/t.s")")
    timed "$work/t.s" "$r13" render --server "$server" "$@"
    server_s+=("$(cat "$work/t.s")")
  done
  local mf ms
  mf=$(printf '%s\n' "${file[@]}" | median)
  ms=$(printf '%s\n' "${server_s[@]}" | median)
  echo "$label: file ${mf} s, server ${ms} s (median of $n); server/file $(ratio "$ms" "$mf") (aim: 1.5 or less)"
}

echo "== a day's default run to PDF (today, the first line of company 1)"
compare "day" 5 --user bench --company 1 --pdf "$work/day.pdf"
"$r13" render --db "$work/plant.db" --user bench --company 1 --csv "$work/day-file.csv" >/dev/null
"$r13" render --server "$server" --user bench --company 1 --csv "$work/day-server.csv" >/dev/null
# Rows that tie on the report's order (the two quarters of one side) come in each database's own
# order: the file and the server are compared as sets of rows.
cmp -s <(sort "$work/day-file.csv") <(sort "$work/day-server.csv") ||
  { echo "FAIL: the day's rows differ between file and server"; exit 1; }
echo "the day's $(($(wc -l <"$work/day-file.csv") - 1)) rows are the same on both"

echo "== the month to PDF (every weighing of the first line of company 1)"
compare "month" "$runs" --user bench --company 1 --no-slaughter-range --pdf "$work/month.pdf"

echo "== $sessions concurrent sessions"
# The orders each company's first deboning line worked today, dealt out over that company's sessions.
orders_sql="SELECT lp.codigo_empresa, string_agg(p.id_tabela_pcp::text, ' ' ORDER BY p.id_tabela_pcp)
  FROM norta_pcp.tabela_pcp p JOIN norta_pcp.linha_producao lp ON lp.id_linha_producao = p.id_linha_producao
 WHERE lp.id_linha_producao = (SELECT min(l.id_linha_producao) FROM norta_pcp.linha_producao l
                                WHERE l.codigo_empresa = lp.codigo_empresa AND l.tipo_processo = 'D' AND l.ativa = 1)
   AND EXISTS (SELECT 1 FROM norta_pcp.ordem_producao op JOIN norta_pec.pesagem_desossa pd
                 ON pd.id_ordem_producao = op.id_ordem_producao
                WHERE op.id_tabela_pcp = p.id_tabela_pcp AND pd.data_movimento >= current_date - 1)
 GROUP BY lp.codigo_empresa ORDER BY 1"
declare -A company_orders
while IFS='|' read -r company list; do company_orders[$company]=$list; done < <(echo "$orders_sql" | admin plant)
companies=("${!company_orders[@]}")
[ "${#companies[@]}" -gt 0 ] || { echo "FAIL: no production orders today"; exit 1; }
IFS=$'\n' companies=($(sort -n <<<"${companies[*]}")); unset IFS
session_args() { # session_args I: the render options of session I
  local i=$1 company orders list=() k=0 order
  company=${companies[$((i % ${#companies[@]}))]}
  read -ra orders <<<"${company_orders[$company]}"
  local per_company=$(((sessions + ${#companies[@]} - 1) / ${#companies[@]})) slot=$((i / ${#companies[@]}))
  for order in "${orders[@]}"; do
    # Each session of a company takes every per_company-th order from its own slot on, plus the
    # company's first, so that no two lists are the same and none is empty.
    if [ $((k % per_company)) -eq "$slot" ] || [ "$k" -eq 0 ]; then list+=("$order"); fi
    k=$((k + 1))
  done
  local joined
  joined=$(IFS=,; echo "${list[*]}")
  echo "--user bench --company $company --orders $joined"
}
mkdir -p "$work/alone" "$work/together"
# The ideal is the work of the 20 runs shared by 2 cores. A render alone writes its PDF on a second
# core while it produces the pages, which 20 renders at once cannot all do: each single run is timed
# on one core (the render's process pinned to it; the server runs beside it as it would), so that
# its wall time is its work.
alone=()
for i in $(seq 0 $((sessions - 1))); do
  read -ra args <<<"$(session_args "$i")"
  timed "$work/alone/$i.s" taskset -c "$first_core" "$r13" render --server "$server" "${args[@]}" --pdf "$work/alone/$i.pdf" \
    --csv "$work/alone/$i.csv"
  alone+=("$(cat "$work/alone/$i.s")")
done
rows=$(cat "$work/alone/"*.csv | wc -l)
ideal=$(printf '%s\n' "${alone[@]}" | awk '{ s += $1 } END { printf "%.3f", s / 2 }')
echo "alone, one after another on one core: median $(printf '%s\n' "${alone[@]}" | median) s per render, $((rows - sessions)) rows" \
     "in all; ideal for $sessions on 2 cores: $ideal s"
walls=(); singles=(); failed=0
for round in $(seq "$rounds"); do
  start=$(now)
  for i in $(seq 0 $((sessions - 1))); do
    read -ra args <<<"$(session_args "$i")"
    timed "$work/together/$i.s" "$r13" render --server "$server" "${args[@]}" --pdf "$work/together/$i.pdf" \
      --csv "$work/together/$i.csv" &
  done
  wait
  wall=$(elapsed "$start")
  walls+=("$wall")
  for i in $(seq 0 $((sessions - 1))); do
    singles+=("$(cat "$work/together/$i.s" 2>/dev/null || echo 0)")
    if ! cmp -s "$work/alone/$i.csv" "$work/together/$i.csv"; then
      echo "FAIL: round $round, session $i: its rows differ from the same run alone"
      failed=1
    fi
  done
  echo "round $round: all $sessions done in $wall s; $(ratio "$wall" "$ideal") of the ideal"
done
[ "$failed" -eq 0 ] || exit 1
median_wall=$(printf '%s\n' "${walls[@]}" | median)
echo "one render among $sessions: median $(printf '%s\n' "${singles[@]}" | median) s, 95th percentile" \
     "$(printf '%s\n' "${singles[@]}" | p95) s; all done: median $median_wall s over $rounds rounds," \
     "$(ratio "$median_wall" "$ideal") of the ideal (aim: 1.3 or less); every session's rows as alone"
