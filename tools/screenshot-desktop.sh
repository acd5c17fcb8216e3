#!/usr/bin/env bash
# Pictures of the program's windows on a real X server with a window manager, as a user
# sees them: a virtual display (Xvfb) with openbox drawing the title bars, the built program
# run on prepared files, and the screen cut to its windows by a small Qt tool (ScreenGrab).
# usage: tools/screenshot-desktop.sh [OUT_DIR] [BUILD_DIR]   (defaults: docs/screenshots, build)
# Writes:
#   progress.png       the progress window of a long run, a 20-character Japanese file name
#                      in its caption, the line number and entry counter showing
#   question.png       the input buffer question over the progress window
#   multi-settings.png the multi-file dialog's オプション情報 page under LANG=ja_JP.UTF-8
#   help.png           the help window offered when the settings file is missing
# Needs the packages xvfb, xauth, openbox and xdotool (scripts/setup.sh installs them).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$(realpath -m "${1:-$root/docs/screenshots}")"
build="$(realpath "${2:-$root/build}")"
mkdir -p "$out"
cmake --build "$build" --target xamo >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
g++ -std=c++20 -fPIC "$root/tools/ScreenGrab.cpp" -o "$work/screen-grab" \
  $(pkg-config --cflags --libs Qt6Gui)

# The scenes' files. Names in the settings files are CP932, as the program reads them.
python3 - "$work" <<'PY'
import os, sys
w = sys.argv[1]
def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
def ini(path, text):
    write(path, text.replace("\n", "\r\n").encode("cp932"))

# A long run: long lines, an entry counter on every line (SHOWCOUNT=0), a Japanese name.
name = "長い日本語のファイル名を付けた入力データ.txt"   # 20 characters and the extension
line = ("サーバーのユーザーが全てのコンピューターを確認して下さい。" * 4000).encode("cp932")
write(f"{w}/progress/{name}", (line + b"\r\n") * 120)
write(f"{w}/progress/dict.txt", b"".join(
    (("サーバー,サーバ%d\r\n" % i) if i % 2 else ("ユーザー%d,ユーザ\r\n" % i)).encode("cp932")
    for i in range(3000)))
ini(f"{w}/progress/x.ini", f"""[File]
IN={name}
DICT=dict.txt
OUT=out.txt
INBUF=1024
OUTBUF=1024
[Format]
DICT_DLMT=,
[Message]
END=OFF
SHOWCOUNT=0
""")

# A line longer than the 1 KB input buffer: the question appears over the progress window.
write(f"{w}/question/{name}", b"short\r\n" + line[:3000] + b"\r\n")
write(f"{w}/question/dict.txt", "サーバー,サーバ\r\n".encode("cp932"))
ini(f"{w}/question/x.ini", f"""[File]
IN={name}
DICT=dict.txt
OUT=out.txt
INBUF=1
OUTBUF=1
[Format]
DICT_DLMT=,
[Message]
END=OFF
""")

# The multi-file dialog: a folder Multi beside the program and the help's sample settings.
os.makedirs(f"{w}/multi/Multi", exist_ok=True)
ini(f"{w}/multi/Xamo.ini", """[File]
IN=sample.txt
DICT=sample_dict.txt
OUT=sample_out.txt
IFSAME=BACKUP
INBUF=4
OUTBUF=4
DICT_ENTRY=1000
MODE=1
COUNTLIST=NO
NOZERO_DICTOUT=NO

[Format]
DICT_LF=CRLF
DICT_CMNT=//
DICT_DLMT=,
DICT_ALLOW_DEL=NO
IN_LF=CRLF
IN_CMNT=NONE
CUT_EMPTYLINE=NO
IGNORE_CASE=FALSE

[Message]
ERROR=ON
END=ON
PROGRESS=ON
SHOWCOUNT=2
""")
os.makedirs(f"{w}/help", exist_ok=True)
PY
# The program's folder holds Multi and Xamo.ini, so the dialog's run gets its own copy.
cp "$build/xamo" "$work/multi/xamo"

cat >"$work/scenes.sh" <<EOF
set -euo pipefail
openbox >/dev/null 2>&1 &
sleep 1
grab() { sleep "\$2"; "$work/screen-grab" "$out/\$1"; echo "saved $out/\$1"; }
# Starts the program in a folder, waits for its window, grabs the screen, ends the program.
scene() {
  local shot="\$1" folder="\$2" title="\$3" settle="\$4"
  shift 4
  (cd "\$folder" && exec env XAMO_UI=qt "\$@") >/dev/null 2>&1 &
  local pid=\$!
  timeout 30 xdotool search --sync --name "\$title" >/dev/null
  grab "\$shot" "\$settle"
  kill "\$pid" 2>/dev/null || true
  wait "\$pid" 2>/dev/null || true
}
scene progress.png "$work/progress" "置換中" 1.5 "$build/xamo" x.ini
scene question.png "$work/question" "警告" 0.5 "$build/xamo" x.ini

# Without a settings file the program offers its help window: Yes to the question.
(cd "$work/help" && exec env XAMO_UI=qt "$build/xamo" missing.ini) >/dev/null 2>&1 &
pid=\$!
timeout 30 xdotool search --sync --name "確認" windowactivate --sync >/dev/null
xdotool key y
timeout 30 xdotool search --sync --name "iniファイルの説明" >/dev/null
grab help.png 0.5
kill "\$pid" 2>/dev/null || true

# The dialog's settings page, under a Japanese locale: its fourth tab is clicked.
(cd "$work/multi" && exec env XAMO_UI=qt LANG=ja_JP.UTF-8 LC_ALL= ./xamo) >/dev/null 2>&1 &
pid=\$!
window=\$(timeout 30 xdotool search --sync --name "Xamo M" | head -n 1)
sleep 0.5
xdotool mousemove --window "\$window" --sync 300 15 click 1
grab multi-settings.png 0.5
kill "\$pid" 2>/dev/null || true
EOF
xvfb-run -a -s "-screen 0 1280x800x24 -br" bash ${XAMO_SCREENSHOT_TRACE:+-x} "$work/scenes.sh"
