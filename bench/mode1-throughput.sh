#!/usr/bin/env bash
# mode1-throughput.sh -- mode 1 (cascading) with the 1,000-entry dictionary on the 100 MB
# corpus, and on the 20 MB corpus next to perl running the same chain of literal s///g
# (mode1-1k.pl) and GNU sed (dict-1k.sed); also one 20 MB corpus of ~5 MB lines.
#
# usage: bench/mode1-throughput.sh XAMO WORKLOADS [RUNS]
#   XAMO       the built program (a Release build: cmake -DCMAKE_BUILD_TYPE=Release)
#   WORKLOADS  folder made by make-workloads.sh --no-counts
#   RUNS       timed runs per tool, the best one counts (default 3)
# Prints wall and user seconds and MB/s of each best run, and checks that the tools wrote
# the same bytes.
set -euo pipefail

[ $# -ge 2 ] || { sed -n '2,11p' "$0"; exit 2; }
XAMO="$(realpath "$1")"
W="$(realpath "$2")"
RUNS="${3:-3}"
T="$(mktemp -d)"
trap 'rm -rf "$T"' EXIT
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

row() {  # row NAME TOOL BYTES "wall user"
  local wall="${4%% *}" user="${4##* }"
  printf '%-14s %-5s %8s %8s %8.1f\n' "$1" "$2" "$wall" "$user" \
    "$(awk -v b="$3" -v s="$wall" 'BEGIN{print b / 1e6 / s}')"
}

printf '%-14s %-5s %8s %8s %8s\n' corpus tool wall_s user_s MB/s
for c in corpus-100mb corpus-20mb corpus-longline-20mb; do
  printf '[File]\r\nIN=%s\r\nDICT=%s\r\nOUT=%s\r\nINBUF=8192\r\nOUTBUF=8192\r\n[Format]\r\nDICT_DLMT=\\T\r\n[Message]\r\nEND=OFF\r\nPROGRESS=OFF\r\n' \
    "$W/$c.txt" "$W/dict-1k.txt" "$T/xamo-$c.txt" > "$T/m1-$c.ini"
  row "$c" xamo "$(stat -c %s "$W/$c.txt")" "$(best_of "$XAMO" "$T/m1-$c.ini")"
done
BYTES=$(stat -c %s "$W/corpus-20mb.txt")
row corpus-20mb perl "$BYTES" \
  "$(best_of sh -c "perl '$W/mode1-1k.pl' < '$W/corpus-20mb.txt' > '$T/perl.txt'")"
row corpus-20mb sed "$BYTES" \
  "$(best_of sh -c "LC_ALL=C sed -f '$W/dict-1k.sed' < '$W/corpus-20mb.txt' > '$T/sed.txt'")"
cmp -s "$T/xamo-corpus-20mb.txt" "$T/perl.txt" && echo "    xamo and perl: outputs identical" ||
  echo "    xamo and perl: outputs differ"
cmp -s "$T/xamo-corpus-20mb.txt" "$T/sed.txt" && echo "    xamo and sed: outputs identical" ||
  echo "    xamo and sed: outputs differ"
