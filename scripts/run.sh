#!/usr/bin/env bash
# The main job: installs what is missing, builds, creates the demo plant database (once) and runs R13
# on it through the reference host.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build" -DR13_BUILD_TESTS=OFF -DR13_BUILD_BENCH=OFF

demo="$root/demo"
db="$demo/plant.db"
connection="$demo/conexao.txt"
mkdir -p "$demo"
if [ ! -f "$db" ] || [ ! -f "$connection" ]; then
  rm -f "$db"
  # The demo user's password is made here, once, and kept only in the connection file (mode 600).
  password=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
  echo "Criando o banco de demonstração em $db ..."
  "$root/build/bin/r13" plantdb create "$db" --days 7 --carcasses-per-day 500 \
      --db-user SUPERVISOR --db-password "$password"
  umask 077
  printf 'SERVER NAME=sqlite:%s\r\nUSER NAME=SUPERVISOR\r\nPASSWORD=%s\r\nDEFAULT COMPANY=1\r\n' \
      "$db" "$password" > "$connection"
fi

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$root/build/bin/r13host" --connection "$connection" --variant 7
fi
echo "Sem tela disponível: o host conecta, define a empresa e encerra."
exec "$root/build/bin/r13host" --connection "$connection" --set-company 1 --connect-only
