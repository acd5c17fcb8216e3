#!/usr/bin/env bash
# Saves a picture of the progress window during a real run, under a virtual X display with
# a small window manager so that the caption is drawn too. The run uses long lines and
# SHOWCOUNT=0, so the line number and the entry counter show.
# usage: tools/screenshot-progress.sh [OUT.png] [BUILD_DIR]   (defaults: progress.png, build)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$(realpath -m "${1:-progress.png}")"
build="$(realpath "${2:-$root/build}")"
for p in xvfb x11-apps imagemagick openbox; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$p" >/dev/null
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
python3 - "$work" <<'PY'
import sys, os
w = sys.argv[1]
line = ("サーバーのユーザーが全てのコンピューターを確認して下さい。" * 4000)
with open(os.path.join(w, "長い入力.txt"), "wb") as f:
    for _ in range(60):
        f.write(line.encode("cp932") + b"\r\n")
with open(os.path.join(w, "dict.txt"), "wb") as f:
    for i in range(3000):
        f.write(("サーバー,サーバ%d\r\n" % i if i % 2 else "ユーザー%d,ユーザ\r\n" % i).encode("cp932"))
with open(os.path.join(w, "x.ini"), "wb") as f:
    f.write(("[File]\r\nIN=長い入力.txt\r\nDICT=dict.txt\r\nOUT=out.txt\r\nINBUF=1024\r\nOUTBUF=1024\r\n"
             "[Format]\r\nDICT_DLMT=,\r\n[Message]\r\nEND=OFF\r\nSHOWCOUNT=0\r\n").encode("cp932"))
PY
cd "$work"
xvfb-run -a -s "-screen 0 480x320x24" bash -c "
  openbox >/dev/null 2>&1 &
  sleep 0.5
  XAMO_UI=qt '$build/xamo' x.ini &
  sleep 2
  xwd -root -silent | convert xwd:- '$out'
  wait \$! || true
"
echo "saved $out"
