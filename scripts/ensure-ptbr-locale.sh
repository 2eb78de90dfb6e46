#!/usr/bin/env bash
# Makes the Brazilian Portuguese locale when the machine lacks it: the plant's machines run in it, the
# demo shows the report as the plant reads it ("36.356,200 kg", dd/mm/yyyy), and the tests run under it,
# so that the system's own texts (its error messages among them) come in the plant's language.
set -euo pipefail
"$(dirname "$0")/install-deps.sh" locales
if ! locale -a 2>/dev/null | grep -qix 'pt_BR.utf-\?8'; then
  if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
  "${sudo[@]}" localedef -i pt_BR -c -f UTF-8 -A /usr/share/locale/locale.alias pt_BR.UTF-8
fi
