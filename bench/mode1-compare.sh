#!/usr/bin/env bash
# mode1-compare.sh -- two builds of xamo side by side on mode 1, by CPU time (user+sys),
# in interleaved repetitions (A B A B ...), at each dictionary size and on long lines.
#
# usage: bench/mode1-compare.sh XAMO_A XAMO_B WORKLOADS [RUNS] [ROWS...]
#   XAMO_A, XAMO_B  two Release builds (A: before, B: after)
#   WORKLOADS       folder of make-workloads.sh --no-counts, plus dict-100k.txt and
#                   dict-1m.txt from bench/make-big-dicts.py
#   RUNS            repetitions per build (default 3); the least CPU time counts
#   ROWS            rows to run (default all): 1k 10k max long-1k long-max 100k 1m
# Prints per row: MB/s of A and B by CPU time, the ratio B/A, peak memory of B (KB), and
# whether both wrote the same bytes.
set -euo pipefail

[ $# -ge 3 ] || { sed -n '2,14p' "$0"; exit 2; }
A="$(realpath "$1")"; B="$(realpath "$2")"; W="$(realpath "$3")"
RUNS="${4:-3}"
shift $(( $# >= 4 ? 4 : 3 ))
ROWS=("$@")
[ ${#ROWS[@]} -gt 0 ] || ROWS=(1k 10k max long-1k long-max 100k 1m)
T="$(mktemp -d)"
trap 'rm -rf "$T"' EXIT

settings() {  # settings INI CORPUS DICT OUT
  printf '[File]\r\nIN=%s\r\nDICT=%s\r\nOUT=%s\r\nINBUF=8192\r\nOUTBUF=8192\r\n[Format]\r\nDICT_DLMT=\\T\r\n[Message]\r\nEND=OFF\r\nPROGRESS=OFF\r\n' \
    "$2" "$3" "$4" > "$1"
}

cpu() {  # cpu INI -> "seconds peak_kb"
  /usr/bin/time -o "$T/time" -f "%U %S %M" "$1" "$2" </dev/null >/dev/null 2>&1
  awk '{printf "%.3f %d\n", $1 + $2, $3}' "$T/time"
}

printf '%-9s %-12s %9s %9s %7s %9s %s\n' row corpus A_MB/s B_MB/s B/A B_peakKB same
for row in "${ROWS[@]}"; do
  case "$row" in
    1k) c=corpus-100mb d=dict-1k ;;
    10k) c=corpus-100mb d=dict-10k ;;
    max) c=corpus-20mb d=dict-max ;;
    long-1k) c=corpus-longline-20mb d=dict-1k ;;
    long-max) c=corpus-longline-20mb d=dict-max ;;
    100k) c=corpus-20mb d=dict-100k ;;
    1m) c=corpus-1mb d=dict-1m ;;
    *) echo "unknown row $row" >&2; exit 2 ;;
  esac
  settings "$T/a.ini" "$W/$c.txt" "$W/$d.txt" "$T/a.out"
  settings "$T/b.ini" "$W/$c.txt" "$W/$d.txt" "$T/b.out"
  best_a=""; best_b=""; peak=0
  for _ in $(seq "$RUNS"); do
    read -r s _ < <(cpu "$A" "$T/a.ini")
    [ -z "$best_a" ] || awk -v x="$s" -v y="$best_a" 'BEGIN{exit !(x>=y)}' || best_a="$s"
    [ -n "$best_a" ] || best_a="$s"
    read -r s m < <(cpu "$B" "$T/b.ini")
    [ -z "$best_b" ] || awk -v x="$s" -v y="$best_b" 'BEGIN{exit !(x>=y)}' || best_b="$s"
    [ -n "$best_b" ] || best_b="$s"
    peak="$m"
  done
  bytes=$(stat -c %s "$W/$c.txt")
  same=$(cmp -s "$T/a.out" "$T/b.out" && echo yes || echo NO)
  awk -v r="$row" -v c="$c" -v b="$bytes" -v a="$best_a" -v x="$best_b" -v p="$peak" -v s="$same" \
    'BEGIN{ma=b/1e6/(a>0?a:0.001); mb=b/1e6/(x>0?x:0.001); printf "%-9s %-12s %9.1f %9.1f %7.2f %9d %s\n", r, c, ma, mb, mb/ma, p, s}'
done
