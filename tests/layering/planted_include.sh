#!/usr/bin/env bash
# Plants an include in a folder's library and checks that it builds only when the include
# points the allowed way. Each argument is "<library>|<include roots>|<header>|<ok or fail>",
# the include roots being the library's own, joined by ':' (from the build).
set -uo pipefail
cxx="$1"
shift
status=0
for row in "$@"; do
  IFS='|' read -r library roots header expect <<<"$row"
  flags=()
  IFS=':' read -ra dirs <<<"$roots"
  for d in "${dirs[@]}"; do flags+=("-I$d"); done
  if printf '#include "%s"\n' "$header" |
      "$cxx" -std=c++20 -fsyntax-only "${flags[@]}" -x c++ - 2>/dev/null; then
    got=ok
  else
    got=fail
  fi
  if [ "$got" != "$expect" ]; then
    echo "FAILED: $library including $header: expected $expect, got $got" >&2
    status=1
  else
    echo "ok: $library including $header: $got"
  fi
done
exit $status
