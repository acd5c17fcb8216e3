#!/usr/bin/env bash
# utf8-compare.sh -- the same corpus and dictionary in CP932 and in UTF-8 give the same
# result in every mode: each mode runs on the CP932 files and on their iconv images, and the
# UTF-8 output (and count list) must be the iconv image of the CP932 one.
#
# usage: bench/utf8-compare.sh [--slice BYTES] XAMO WORKLOADS
#   XAMO       the built program
#   WORKLOADS  folder made by bench/make-workloads.sh --no-counts
#   --slice    the first BYTES of corpus-20mb.txt (cut at a line end) instead of the whole
#              of it; default 1000000 (a few seconds; 0 = the whole corpus)
# Modes 1 and 2 use dict-1k.txt; mode 3 its first 100 entries (plain words, no regular
# expression syntax). Exits non-zero at the first difference.
set -euo pipefail

SLICE=1000000
while [ $# -gt 0 ]; do
  case "$1" in
    --slice) SLICE="$2"; shift 2 ;;
    -h|--help) sed -n '2,13p' "$0"; exit 2 ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) break ;;
  esac
done
[ $# -eq 2 ] || { sed -n '2,13p' "$0"; exit 2; }
XAMO="$(realpath "$1")"
W="$(realpath "$2")"
T="$(mktemp -d)"
trap 'rm -rf "$T"' EXIT

to_utf8() { iconv -f CP932 -t UTF-8 "$1" >"$2"; }

if [ "$SLICE" -gt 0 ]; then
  head -c "$SLICE" "$W/corpus-20mb.txt" | sed '$d' >"$T/in-sjis.txt"
else
  cp "$W/corpus-20mb.txt" "$T/in-sjis.txt"
fi
cp "$W/dict-1k.txt" "$T/d12-sjis.txt"
head -n 100 "$W/dict-1k.txt" >"$T/d3-sjis.txt"
for f in in d12 d3; do to_utf8 "$T/$f-sjis.txt" "$T/$f-utf8.txt"; done

# settings CHARSET_LINE MODE DICT OUT INI
settings() {
  printf '[File]\r\nIN=%s\r\nDICT=%s\r\nOUT=%s\r\nMODE=%s\r\nCOUNTLIST=YES\r\nINBUF=8192\r\nOUTBUF=8192\r\n[Format]\r\n%bDICT_DLMT=\\T\r\n[Message]\r\nEND=OFF\r\nPROGRESS=OFF\r\nERROR=ON\r\n' \
    "$T/$2-in.txt" "$3" "$4" "$5" "$1" >"$T/$2-$5.ini"
}

status=0
for mode in 1 2 3; do
  dict=d12
  [ "$mode" = 3 ] && dict=d3
  for cs in sjis utf8; do
    line=""
    [ "$cs" = utf8 ] && line='CHARSET=UTF-8\r\n'
    cp "$T/in-$cs.txt" "$T/$cs-in.txt"
    cp "$T/$dict-$cs.txt" "$T/$cs-dict$mode.txt"
    settings "$line" "$cs" "$T/$cs-dict$mode.txt" "$T/$cs-out$mode.txt" "$mode"
    start=$(date +%s.%N)
    "$XAMO" "$T/$cs-$mode.ini" </dev/null >"$T/$cs-$mode.log" 2>&1 || {
      echo "MODE $mode $cs: the run failed:" >&2; cat "$T/$cs-$mode.log" >&2; exit 1; }
    secs=$(awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN{printf "%.2f", e - s}')
    echo "MODE $mode $cs: ${secs}s"
  done
  for what in "out$mode.txt" "dict$mode.cnt"; do
    to_utf8 "$T/sjis-$what" "$T/image-$what"
    if cmp -s "$T/image-$what" "$T/utf8-$what"; then
      echo "MODE $mode $what: the UTF-8 result is the image of the CP932 one"
    else
      echo "MODE $mode $what: DIFFERENT" >&2
      cmp "$T/image-$what" "$T/utf8-$what" >&2 || true
      status=1
    fi
  done
  if cmp -s "$T/sjis-in.txt" "$T/sjis-out$mode.txt"; then
    echo "MODE $mode: nothing was replaced" >&2
    status=1
  fi
done
exit $status
