#!/usr/bin/env bash
# check-format.sh: fails, naming the files, when a C or C++ source of the tree leaves the style of
# .clang-format (clang-format -i FILE puts it back).
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t sources < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' '*.c' |
  while read -r file; do [ -f "$file" ] && echo "$file"; done) # a deleted file not yet staged is skipped
mapfile -t unformatted < <(clang-format --dry-run -Werror "${sources[@]}" 2>&1 |
  sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: .*/\1/p' | sort -u)
if [ ${#unformatted[@]} -gt 0 ]; then
  echo "Fora do estilo de .clang-format (clang-format -i ARQUIVO):" >&2
  printf '  %s\n' "${unformatted[@]}" >&2
  exit 1
fi
