#!/usr/bin/env bash
# The report is the same whichever Qt the module is built with: renders the demo plant's R13, variants
# 7 and 6, with two builds (the Qt 6 one and the Qt 5.15 one) and compares the text of every page,
# the emission time masked. Usage: scripts/compare-qt-builds.sh BUILD_DIR_A BUILD_DIR_B
# R13_COMPARE_RUN_B, when set, is the command that runs build B's programs (the i386 build's:
# "scripts/i386-root.sh run"); the files they read and write are then kept inside BUILD_DIR_B, which
# that command sees at the same path.
set -euo pipefail
a=$(cd "$1" && pwd)
b=$(cd "$2" && pwd)
read -r -a run_b <<<"${R13_COMPARE_RUN_B:-}"
work=$(mktemp -d "$b/compare-qt-builds.XXXXXX")
trap 'rm -rf "$work"' EXIT
umask 077
head -c 18 /dev/urandom | base64 | tr -d '/+=' > "$work/senha.txt"
"$a/bin/r13" plantdb create "$work/plant.db" --days 7 --carcasses-per-day 500 --seed 7 \
    --db-user SUPERVISOR --password-file "$work/senha.txt" >/dev/null

page_texts() { # page_texts BUILD VARIANT OUT [RUNNER...]: the report's pages as text, the emission time masked
  "${@:4}" "$1/bin/r13" render --db "$work/plant.db" --user SUPERVISOR --password-file "$work/senha.txt" \
      --company 1 --variant "$2" --pdf "$work/r13.pdf" >/dev/null
  pdftotext -layout "$work/r13.pdf" - | sed -E 's#(Emissão:[[:space:]]*)[0-9/]+ [0-9:]+#\1(hora)#' > "$3"
}

status=0
for variant in 7 6; do
  page_texts "$a" "$variant" "$work/a.txt"
  page_texts "$b" "$variant" "$work/b.txt" "${run_b[@]}"
  pages=$(grep -c $'\f' "$work/a.txt" || true)
  if ! grep -q '(hora)' "$work/a.txt" || [ "$pages" -eq 0 ]; then
    echo "R13 v$variant: o relatório não tem páginas ou hora de emissão a comparar" >&2
    status=1
  elif diff -u "$work/a.txt" "$work/b.txt" >&2; then
    echo "R13 v$variant: $pages páginas com o mesmo texto nas duas builds"
  else
    echo "R13 v$variant: as builds dão textos diferentes" >&2
    status=1
  fi
done
exit $status
