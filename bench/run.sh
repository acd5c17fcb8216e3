#!/usr/bin/env bash
# run.sh -- the benchmark table: xamo's engines next to their strongest peers, by CPU time.
#
# usage: bench/run.sh [--base OLD_XAMO] [--runs N] XAMO WORKLOADS [ROW...]
#   XAMO       the built program (a Release build: cmake -DCMAKE_BUILD_TYPE=Release)
#   WORKLOADS  folder made by bench/make-workloads.sh --no-counts; the 100,000-entry
#              dictionary is added to it by bench/make-big-dicts.py when missing
#   --base     an older build to compare with (e.g. one of main): its MB/s, the ratio, and
#              for the rows without another peer the byte-for-byte comparison
#   --runs     repetitions per tool and row, interleaved (xamo, peer, base, xamo, ...);
#              the least CPU time counts (default 3)
#   ROW        rows to run (default all): m2-1k m2-10k m2-38k m1-1k m1-10k m1-38k m1-100k
#              m3-100 long-m1 long-m2 m1-1k-utf8 m2-1k-utf8 m3-100-utf8 long-m1-utf8
#              m3-nolit-100 m3-nolit-1k m3-ws-10 m3-ws-100 m3-ws-1k m3-4byte tiny tiny-m3
#              memory desktop-m2 (the -utf8 rows: the corpus and dictionary converted to UTF-8
#              with iconv and CHARSET=UTF-8; the peer is xamo on the Shift-JIS files, whose
#              output, converted with iconv, must equal the UTF-8 output; the m3- rows'
#              dictionaries and inputs come from bench/make-mode3-workloads.py, see there;
#              desktop-m2: the progress window on long mode 2 lines, next to the terminal, on
#              a virtual display: skipped without Xvfb or the desktop module)
# Builds the peers first: bench/peers/aho-mode2 (Rust, the aho-corasick crate Debian packages,
# offline) and perl's chain of s///g. MB/s are bytes of input per CPU second (user+sys).
set -euo pipefail

usage() { sed -n '2,22p' "$0"; exit 2; }
BASE=""
RUNS=3
while [ $# -gt 0 ]; do
  case "$1" in
    --base) BASE="$(realpath "$2")"; shift 2 ;;
    --runs) RUNS="$2"; shift 2 ;;
    -h|--help) usage ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) break ;;
  esac
done
[ $# -ge 2 ] || usage
XAMO="$(realpath "$1")"
W="$(realpath "$2")"
shift 2
ROWS=("$@")
[ ${#ROWS[@]} -gt 0 ] ||
  ROWS=(m2-1k m2-10k m2-38k m1-1k m1-10k m1-38k m1-100k m3-100 long-m1 long-m2 m1-1k-utf8
    m2-1k-utf8 m3-100-utf8 long-m1-utf8 m3-nolit-100 m3-nolit-1k m3-ws-10 m3-ws-100 m3-ws-1k
    m3-4byte tiny tiny-m3 memory desktop-m2)
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
T="$(mktemp -d)"
XVFB_PID=""
trap 'rm -rf "$T"; [ -z "$XVFB_PID" ] || kill "$XVFB_PID" 2>/dev/null' EXIT
. "$HERE/lib.sh"

# The peers and the generated dictionary. The Rust peer builds offline against the crates
# Debian packages; install them (and cargo) when missing.
if ! command -v cargo >/dev/null || [ ! -d /usr/share/cargo/registry ] ||
    ! ls -d /usr/share/cargo/registry/aho-corasick-* >/dev/null 2>&1; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends \
    cargo librust-aho-corasick-dev >/dev/null
fi
(cd "$HERE/peers/aho-mode2" && cargo build --release --offline -q)
AHO="$HERE/peers/aho-mode2/target/release/aho-mode2"
if [ ! -f "$W/dict-100k.txt" ]; then
  flock "$W.lock" sh -c "[ -f '$W/dict-100k.txt' ] || python3 '$HERE/make-big-dicts.py' '$W'"
fi
if [ ! -f "$W/m3-4byte-utf8-dict.txt" ]; then
  flock "$W.lock" sh -c "[ -f '$W/m3-4byte-utf8-dict.txt' ] || python3 '$HERE/make-mode3-workloads.py' '$W'"
fi
head -n 100 "$W/dict-1k.txt" >"$T/dict-100.txt"
perl_chain "$T/dict-100.txt" "$T/chain-100.pl"

dict_of() {  # dict_of SIZE -> dictionary file
  case "$1" in
    1k) echo "$W/dict-1k.txt" ;; 10k) echo "$W/dict-10k.txt" ;; 38k) echo "$W/dict-max.txt" ;;
    100k) echo "$W/dict-100k.txt" ;; 100) echo "$T/dict-100.txt" ;;
  esac
}

# measure NAME CORPUS PEER_NAME: times the commands in X_CMD, P_CMD (when PEER_NAME is not
# "-") and B_CMD (with --base), interleaved, and prints the row. The commands write
# $T/x.out, $T/p.out and $T/b.out; the outputs are compared with the peer's, else the base's.
measure() {
  local name=$1 corpus=$2 peer=$3 bytes x="" p="" b="" peak=0 out s m
  bytes=$(stat -L -c %s "$corpus")
  for _ in $(seq "$RUNS"); do
    out=$(cpu_once "${X_CMD[@]}")
    read -r s m <<<"$out"
    x=$(min_of "$x" "$s"); peak=$(max_of "$peak" "$m")
    if [ "$peer" != - ]; then
      out=$(cpu_once "${P_CMD[@]}")
      p=$(min_of "$p" "${out%% *}")
    fi
    if [ -n "$BASE" ]; then
      out=$(cpu_once "${B_CMD[@]}")
      b=$(min_of "$b" "${out%% *}")
    fi
  done
  local same=-
  if [ "$peer" != - ] && [ -f "$T/p.out" ]; then
    cmp -s "$T/x.out" "$T/p.out" && same=yes || same=NO
  elif [ -n "$BASE" ]; then
    cmp -s "$T/x.out" "$T/b.out" && same=yes || same=NO
  fi
  local xm pm="-" ratio="-" bm="-" bratio="-"
  xm=$(mb_per_s "$bytes" "$x")
  if [ "$peer" != - ]; then
    pm=$(mb_per_s "$bytes" "$p")
    ratio=$(awk -v a="$xm" -v b="$pm" 'BEGIN{printf "%.2f", a / b}')
  fi
  if [ -n "$BASE" ]; then
    bm=$(mb_per_s "$bytes" "$b")
    bratio=$(awk -v a="$xm" -v b="$bm" 'BEGIN{printf "%.2f", a / b}')
  fi
  printf '%-9s %-22s %9s  %-12s %9s %7s %9s %7s %5s %8d\n' "$name" "$(basename "$corpus")" \
    "$xm" "$peer" "$pm" "$ratio" "$bm" "$bratio" "$same" "$peak"
  rm -f "$T"/x.out "$T"/p.out "$T"/b.out
}

# run_row ROW
run_row() {
  local row=$1 mode size corpus inbuf=64 dict
  case "$row" in
    m1-1k-utf8) run_utf8 m1-1k-utf8 1 "$W/corpus-20mb.txt" 8192; return ;;
    m2-1k-utf8) run_utf8 m2-1k-utf8 2 "$W/corpus-100mb.txt" 64; return ;;
    m3-100-utf8) run_utf8 m3-100-utf8 3 "$W/corpus-20mb.txt" 64 "$(dict_of 100)"; return ;;
    long-m1-utf8) run_utf8 long-m1-utf8 1 "$W/corpus-longline-20mb.txt" 8192; return ;;
    m2-*) mode=2 size=${row#m2-} corpus=$W/corpus-100mb.txt ;;
    m1-100k) mode=1 size=100k corpus=$W/corpus-1mb.txt inbuf=8192 ;;
    m1-*) mode=1 size=${row#m1-} corpus=$W/corpus-20mb.txt inbuf=8192 ;;
    m3-100) mode=3 size=100 corpus=$W/corpus-20mb.txt ;;
    m3-nolit-*) run_mode3 "$row" "$W/corpus-20mb.txt" "$W/$row.txt" - ; return ;;
    m3-ws-*) run_mode3 "$row" "$W/corpus-20mb.txt" "$W/m3-wordsws-${row#m3-ws-}.txt" \
               "$W/m3-words-${row#m3-ws-}.txt"; return ;;
    m3-4byte) run_growth; return ;;
    long-m1|long-m2) run_long "${row#long-m}"; return ;;
    tiny) run_tiny 2; return ;;
    tiny-m3) run_tiny 3; return ;;
    memory) run_memory; return ;;
    desktop-m2) run_desktop; return ;;
    *) echo "unknown row $row" >&2; exit 2 ;;
  esac
  dict=$(dict_of "$size")
  xamo_settings "$T/x.ini" "$mode" "$inbuf" "$corpus" "$dict" "$T/x.out"
  xamo_settings "$T/b.ini" "$mode" "$inbuf" "$corpus" "$dict" "$T/b.out"
  X_CMD=("$XAMO" "$T/x.ini")
  B_CMD=("$BASE" "$T/b.ini")
  case "$mode" in
    2) P_CMD=("$AHO" "$dict" "$corpus" "$T/p.out"); measure "$row" "$corpus" aho-corasick ;;
    3) P_CMD=(sh -c "perl '$T/chain-100.pl' <'$corpus' >'$T/p.out'")
       measure "$row" "$corpus" perl-chain ;;
    1) measure "$row" "$corpus" - ;;
  esac
}

# run_utf8 NAME MODE CORPUS INBUF_KB [DICT]: the corpus and the dictionary (by default the
# 1,000-entry one) in UTF-8;
# the peer is xamo on the Shift-JIS files, and the UTF-8 output must be the Shift-JIS output
# converted. Every MB/s of the row counts the UTF-8 file's bytes (about 1.4 times the
# Shift-JIS file's), so x/peer and x/base are ratios of CPU time on the same text. The base
# (an older build may not know CHARSET) runs on the Shift-JIS files.
run_utf8() {
  local name=$1 mode=$2 corpus=$3 inbuf=$4 dict=${5:-$W/dict-1k.txt} u8corpus u8dict
  u8corpus=$(utf8_copy "$corpus")
  u8dict=$(utf8_copy "$dict")
  xamo_settings "$T/x.ini" "$mode" "$inbuf" "$u8corpus" "$u8dict" "$T/x.out" UTF-8
  xamo_settings "$T/s.ini" "$mode" "$inbuf" "$corpus" "$dict" "$T/s.out"
  xamo_settings "$T/b.ini" "$mode" "$inbuf" "$corpus" "$dict" "$T/b.out"  # base: Shift-JIS
  X_CMD=("$XAMO" "$T/x.ini")
  P_CMD=("$XAMO" "$T/s.ini")
  B_CMD=("$BASE" "$T/b.ini")
  "$XAMO" "$T/s.ini" </dev/null >/dev/null
  iconv -f CP932 -t UTF-8 "$T/s.out" >"$T/p.out"  # reference bytes
  measure "$name" "$u8corpus" xamo-sjis
  rm -f "$T/s.out"
}

# run_mode3 NAME CORPUS DICT PEER_DICT [CHARSET INBUF_KB]: mode 3 with DICT; the "peer"
# (unless -) is xamo with PEER_DICT on the same corpus, so x/peer is the speed as a share of
# that one's. The output is compared with the base's.
run_mode3() {
  local name=$1 corpus=$2 dict=$3 peer_dict=$4 charset=${5:-} inbuf=${6:-64}
  xamo_settings "$T/x.ini" 3 "$inbuf" "$corpus" "$dict" "$T/x.out" $charset
  xamo_settings "$T/b.ini" 3 "$inbuf" "$corpus" "$dict" "$T/b.out" $charset
  X_CMD=("$XAMO" "$T/x.ini")
  B_CMD=("$BASE" "$T/b.ini")
  if [ "$peer_dict" = - ]; then
    measure "$name" "$corpus" -
  else
    xamo_settings "$T/s.ini" 3 "$inbuf" "$corpus" "$peer_dict" "$T/s.out" $charset
    P_CMD=("$XAMO" "$T/s.ini")
    measure "$name" "$corpus" "xamo-$(basename "$peer_dict" .txt)"
    rm -f "$T/s.out"
  fi
}

# Mode 3 on UTF-8 text of 4-byte characters: the same bytes in lines of about 60 bytes and of
# 256 KB times 1, 2, 4 and 8 (the peer: xamo on the short lines), then the growth of the CPU
# time per line against the 256 KB lines (linear: 2, 4, 8).
run_growth() {
  local k dict=$W/m3-4byte-utf8-dict.txt first="" cpu lines
  local growth="growth   m3-4byte, CPU per line against 1x:"
  for k in 1 2 4 8; do
    run_mode3 "m3-4b-${k}x" "$W/m3-4byte-utf8-long-${k}x.txt" "$dict" - UTF-8 8192
    # The growth from one more run of each (the least of RUNS).
    xamo_settings "$T/g.ini" 3 8192 "$W/m3-4byte-utf8-long-${k}x.txt" "$dict" "$T/g.out" UTF-8
    cpu=""
    for _ in $(seq "$RUNS"); do cpu=$(min_of "$cpu" "$(cpu_once "$XAMO" "$T/g.ini" | cut -d' ' -f1)"); done
    lines=$(wc -l <"$W/m3-4byte-utf8-long-${k}x.txt")
    [ -n "$first" ] || first=$(awk -v c="$cpu" -v l="$lines" 'BEGIN{print c / l}')
    growth+=" ${k}x $(awk -v c="$cpu" -v l="$lines" -v f="$first" 'BEGIN{printf "%.2f", c / l / f}')"
  done
  rm -f "$T/g.out"
  run_mode3 m3-4b-short "$W/m3-4byte-utf8-short.txt" "$dict" - UTF-8 8192
  echo "$growth"
}

# Long lines: the same bytes as corpus-20mb joined into ~5 MB lines; the "peer" is xamo on
# the short lines, so the ratio is the long-line speed as a share of the short-line speed.
run_long() {
  local mode=$1 dict=$W/dict-1k.txt long=$W/corpus-longline-20mb.txt short=$W/corpus-20mb.txt
  xamo_settings "$T/x.ini" "$mode" 8192 "$long" "$dict" "$T/x.out"
  xamo_settings "$T/s.ini" "$mode" 8192 "$short" "$dict" "$T/s.out"
  xamo_settings "$T/b.ini" "$mode" 8192 "$long" "$dict" "$T/b.out"
  X_CMD=("$XAMO" "$T/x.ini")
  P_CMD=("$XAMO" "$T/s.ini")
  B_CMD=("$BASE" "$T/b.ini")
  if [ "$mode" = 2 ]; then "$AHO" "$dict" "$long" "$T/p.out"; fi  # reference bytes
  measure "long-m$mode" "$long" xamo-short
  rm -f "$T/s.out"
}

# A console run of a 1 KB file in mode MODE with the 1,000-entry dictionary (in mode 3 its
# entries are patterns): CPU milliseconds per run, the mean of 50, and /bin/true's.
run_tiny() {
  local mode=$1
  python3 - "$W/corpus-100kb.txt" "$T/tiny.txt" <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
end = data.rfind(b'\r\n', 0, 1024) + 2
open(sys.argv[2], 'wb').write(data[:end])
PY
  xamo_settings "$T/tiny.ini" "$mode" 64 "$T/tiny.txt" "$W/dict-1k.txt" "$T/tiny.out"
  local x b="-" ratio="-" name=tiny
  [ "$mode" = 2 ] || name=tiny-m$mode
  x=$(cpu_ms_mean "$XAMO" "$T/tiny.ini" 50)
  if [ -n "$BASE" ]; then
    b=$(cpu_ms_mean "$BASE" "$T/tiny.ini" 50)
    ratio=$(awk -v a="$x" -v b="$b" 'BEGIN{printf "%.2f", a / b}')
  fi
  # CPU milliseconds per run in the MB/s columns; x/base is the share of the base's time.
  printf '%-9s %-22s %9s  %-12s %9s %7s %9s %7s\n' "$name" \
    "$(stat -c %s "$T/tiny.txt") B, mode $mode, CPU ms" "$x" /bin/true \
    "$(cpu_ms_mean /bin/true "$T/tiny.ini" 50)" - "$b" "$ratio"
}

# cpu_ms_mean PROGRAM INI N: mean CPU ms (user+sys) of N console runs, from the children's
# resource usage (no timer resolution in the way).
cpu_ms_mean() {
  python3 - "$@" <<'PY'
import os, sys
prog, ini, n = sys.argv[1], sys.argv[2], int(sys.argv[3])
env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
env["XAMO_UI"] = "console"
null = os.open(os.devnull, os.O_RDWR)
total = 0.0
for _ in range(n):
    pid = os.posix_spawn(prog, [prog, ini], env,
                         file_actions=[(os.POSIX_SPAWN_DUP2, null, 0),
                                       (os.POSIX_SPAWN_DUP2, null, 1),
                                       (os.POSIX_SPAWN_DUP2, null, 2)])
    _, status, usage = os.wait4(pid, 0)
    if status != 0:
        sys.exit(f"{prog} {ini} failed")
    total += usage.ru_utime + usage.ru_stime
print(f"{total / n * 1000:.1f}")
PY
}

# Peak memory with the 38,000-entry dictionary, on 1 MB and 100 MB of input.
run_memory() {
  local mode size corpus out line="memory   38k dictionary, peak RSS:"
  for mode in 1 2; do
    for size in 1mb 100mb; do
      corpus=$W/corpus-$size.txt
      [ "$mode" = 1 ] && [ "$size" = 100mb ] && corpus=$W/corpus-20mb.txt && size=20mb
      xamo_settings "$T/m.ini" "$mode" 64 "$corpus" "$W/dict-max.txt" "$T/m.out"
      out=$(cpu_once "$XAMO" "$T/m.ini")
      line+=" mode $mode $size $((${out##* } / 1024)) MB;"
    done
  done
  echo "$line"
  rm -f "$T/m.out"
}

# The progress window on long lines in mode 2: about 200 MB of ~5 MB lines (corpus-longline-
# 20mb ten times over, made beside it once), every line long (SHOWCOUNT=2: the line number
# and the byte position show), run by the desktop front-end on a virtual display (Xvfb,
# whose own CPU time is not counted); the peer is the same run in the terminal front-end, so
# x/peer is the desktop's speed as a share of the terminal's (0.83: 1.2 times the CPU time).
run_desktop() {
  local long=$W/corpus-longline-200mb.txt display dict=$W/dict-1k.txt
  if ! command -v Xvfb >/dev/null; then
    echo "desktop-m2: skipped (no Xvfb; package xvfb)"
    return
  fi
  if [ ! -f "$long" ]; then
    flock "$W/corpus-longline-20mb.txt.lock" sh -c "[ -f '$long' ] || { for i in 1 2 3 4 5 6 7 8 9 10; do cat '$W/corpus-longline-20mb.txt'; done >'$long.part' && mv '$long.part' '$long'; }"
  fi
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$T/display" 2>/dev/null &
  XVFB_PID=$!
  for _ in $(seq 50); do [ -s "$T/display" ] && break; sleep 0.1; done
  display=:$(head -n 1 "$T/display")
  xamo_settings "$T/x.ini" 2 8192 "$long" "$dict" "$T/x.out" "" 2
  xamo_settings "$T/p.ini" 2 8192 "$long" "$dict" "$T/p.out" "" 2
  xamo_settings "$T/b.ini" 2 8192 "$long" "$dict" "$T/b.out" "" 2
  X_CMD=(env DISPLAY="$display" XAMO_UI=qt "$XAMO" "$T/x.ini")
  P_CMD=(env XAMO_UI=console "$XAMO" "$T/p.ini")
  B_CMD=(env DISPLAY="$display" XAMO_UI=qt "$BASE" "$T/b.ini")
  # A build without the desktop module, or a display that does not open, fails at once.
  xamo_settings "$T/probe.ini" 2 64 "$W/corpus-100kb.txt" "$dict" "$T/probe.out"
  if ! env DISPLAY="$display" XAMO_UI=qt "$XAMO" "$T/probe.ini" </dev/null >/dev/null 2>&1; then
    echo "desktop-m2: skipped (the desktop front-end does not run on $display)"
  else
    measure desktop-m2 "$long" xamo-terminal
  fi
  rm -f "$T/probe.out"
  kill "$XVFB_PID"
  wait "$XVFB_PID" 2>/dev/null || true
  XVFB_PID=""
}

printf '%-9s %-22s %9s  %-12s %9s %7s %9s %7s %5s %8s\n' row input xamo_MB/s peer \
  peer_MB/s x/peer base_MB/s x/base same peak_KB
for row in "${ROWS[@]}"; do run_row "$row"; done
