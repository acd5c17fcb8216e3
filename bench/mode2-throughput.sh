#!/usr/bin/env bash
# mode2-throughput.sh -- mode 2 on the 100 MB corpus with the 1,000- and 10,000-entry
# dictionaries, next to perl running the equivalent alternation (mode2-*.pl).
#
# usage: bench/mode2-throughput.sh XAMO WORKLOADS [RUNS]
#   XAMO       the built program (a Release build: cmake -DCMAKE_BUILD_TYPE=Release)
#   WORKLOADS  folder made by make-workloads.sh --no-counts (corpus-100mb.txt, dict-1k.txt,
#              dict-10k.txt, mode2-1k.pl, mode2-10k.pl)
#   RUNS       timed runs per tool and dictionary, the best one counts (default 3)
# Prints wall and user seconds and MB/s per run's best, and checks that both tools wrote the
# same bytes.
set -euo pipefail

[ $# -ge 2 ] || { sed -n '2,11p' "$0"; exit 2; }
XAMO="$(realpath "$1")"
W="$(realpath "$2")"
RUNS="${3:-3}"
T="$(mktemp -d)"
trap 'rm -rf "$T"' EXIT

CORPUS="$W/corpus-100mb.txt"
BYTES=$(stat -c %s "$CORPUS")

. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

printf '%-6s %-5s %8s %8s %8s\n' dict tool wall_s user_s MB/s
for d in 1k 10k; do
  printf '[File]\r\nIN=%s\r\nDICT=%s\r\nOUT=%s\r\nMODE=2\r\nINBUF=64\r\nOUTBUF=64\r\n[Format]\r\nDICT_DLMT=\\T\r\n[Message]\r\nEND=OFF\r\nPROGRESS=OFF\r\n' \
    "$CORPUS" "$W/dict-$d.txt" "$T/xamo-$d.txt" > "$T/m2-$d.ini"
  read -r wall user < <(best_of "$XAMO" "$T/m2-$d.ini")
  printf '%-6s %-5s %8s %8s %8.1f\n' "$d" xamo "$wall" "$user" "$(awk -v b="$BYTES" -v s="$wall" 'BEGIN{print b / 1e6 / s}')"
  read -r wall user < <(best_of sh -c "perl '$W/mode2-$d.pl' < '$CORPUS' > '$T/perl-$d.txt'")
  printf '%-6s %-5s %8s %8s %8.1f\n' "$d" perl "$wall" "$user" "$(awk -v b="$BYTES" -v s="$wall" 'BEGIN{print b / 1e6 / s}')"
  cmp -s "$T/xamo-$d.txt" "$T/perl-$d.txt" && echo "       outputs identical" || echo "       outputs differ"
done
