#!/usr/bin/env bash
# The main job: installs what is missing, builds, creates the demo plant database (once) and runs R13
# on it: the filter window through the reference host when a display exists, else the default run
# rendered to a PDF. Usage: scripts/run.sh [VARIANT], the report's variant 7 (default) or 6.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
variant=${1:-7}
case "$variant" in
  6|7) ;;
  *) echo "Variante inválida: '$variant' (use 6 ou 7)." >&2; exit 2 ;;
esac
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build" -DR13_BUILD_TESTS=OFF -DR13_BUILD_BENCH=OFF

demo="$root/demo"
db="$demo/plant.db"
connection="$demo/conexao.txt"
password_file="$demo/senha.txt"
mkdir -p "$demo"
# A demo plant made by an older build is made again.
if [ ! -f "$db" ] || [ ! -f "$connection" ] || [ ! -f "$password_file" ] ||
   ! "$root/build/bin/r13" plantdb check "$db" >/dev/null 2>&1; then
  rm -f "$db"
  # The demo user's password is made here, once, and kept only in files readable by their owner.
  umask 077
  head -c 18 /dev/urandom | base64 | tr -d '/+=' > "$password_file"
  echo "Criando o banco de demonstração em $db ..."
  "$root/build/bin/r13" plantdb create "$db" --days 7 --carcasses-per-day 500 \
      --db-user SUPERVISOR --password-file "$password_file"
  printf 'SERVER NAME=sqlite:%s\r\nUSER NAME=SUPERVISOR\r\nPASSWORD=%s\r\nDEFAULT COMPANY=1\r\n' \
      "$db" "$(cat "$password_file")" > "$connection"
fi

# The library follows the process's locale: the demo runs in Brazilian Portuguese, as the plant does.
"$root/scripts/ensure-ptbr-locale.sh"
export LC_ALL=pt_BR.UTF-8

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$root/build/bin/r13host" --connection "$connection" --variant "$variant"
fi
pdf="$demo/R13-v$variant.pdf"
echo "Sem tela disponível: gerando o relatório R13 (filtros padrão) em PDF."
"$root/build/bin/r13" render --db "$db" --user SUPERVISOR --password-file "$password_file" --company 1 \
    --variant "$variant" --pdf "$pdf"
echo "Relatório gerado: $pdf"
