#!/usr/bin/env bash
# Installs the Debian 12 packages the module needs to build, test and run, when any is missing.
# Usage: scripts/install-deps.sh [EXTRA_PACKAGE ...] (the benchmarks add what they need).
#        scripts/install-deps.sh --list [EXTRA_PACKAGE ...] prints the packages of the i386 root, one a
#        line, and installs nothing (scripts/i386-root.sh makes the root from them). Inside that root (an
#        i386 system) it installs the same list.
set -euo pipefail
list_only=false
if [ "${1:-}" = --list ]; then
  list_only=true
  shift
fi
in_root=$list_only
[ "$(dpkg --print-architecture)" = i386 ] && in_root=true

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libsqlite3-dev libgl-dev
  fonts-liberation2 poppler-utils qpdf xvfb xauth
  fonts-dejavu-extra # DejaVu Sans ExtraLight, a face with short glyph offsets, which the PDF tests need
  fonts-freefont-otf # a face with CFF outlines, which the PDF tests need
  postgresql postgresql-15-orafce libqt6sql6-psql libpq-dev # the plant's server, which the tests start in a temporary folder
  g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686 # the 32-bit Windows export layer, checked from its code
  libglib2.0-dev xdotool # a host that is not a Qt program: its GLib loop runs the library's windows, typed at under Xvfb
  python3 # the boundary checks
  qtbase5-dev libqt5sql5-sqlite libqt5sql5-psql # the same tree on Qt 5.15, the last Qt for the 32-bit Windows host
  qt6-translations-l10n qttranslations5-l10n # Qt's own dialogs in the process's language
  "$@"
)
# What runs on the development machine only, never in the i386 root: the fuzz harnesses
# (scripts/fuzz.sh: clang with libFuzzer and the sanitizers), the style the test command checks and the
# linters of scripts/lint.sh (Debian has no i386 clazy).
if ! $in_root; then
  packages+=(clang-14 libclang-rt-14-dev clang-format clang-tidy clazy)
fi
# Node.js and npm run the SQL grammar check (tests/tools). A Node.js already on the PATH, whatever
# installed it, serves; Debian's packages would clash with it. The i386 root has none.
if $in_root || ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  packages+=(nodejs npm)
fi
if $list_only; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Instalando pacotes ausentes: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
# No package may start a system service here (Debian starts a PostgreSQL cluster on install): the tests
# run their own throwaway server and nothing is left running.
guard=/usr/sbin/policy-rc.d
if [ ! -e "$guard" ]; then
  printf '#!/bin/sh\nexit 101\n' | "${sudo[@]}" tee "$guard" >/dev/null
  "${sudo[@]}" chmod 755 "$guard"
  trap '"${sudo[@]}" rm -f "$guard"' EXIT
fi
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
