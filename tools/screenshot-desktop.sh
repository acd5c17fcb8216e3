#!/usr/bin/env bash
# Pictures of the program's windows on a real X server with a window manager, as a user
# sees them: a virtual display (Xvfb) with openbox drawing the title bars, the built program
# run on prepared files, and the screen cut to its windows by a small Qt tool (ScreenGrab).
# usage: tools/screenshot-desktop.sh [OUT_DIR] [BUILD_DIR]   (defaults: docs/screenshots, build)
# Writes, under LANG=ja_JP.UTF-8 at scale 1 (the README's pictures):
#   progress.png       the progress window of a long run, a 20-character Japanese file name
#                      in its caption, the line number and entry counter showing
#   question.png       the input buffer question over the progress window
#   multi-inputs.png, multi-dictionaries.png, multi-output.png, multi-settings.png
#                      the multi-file dialog's four pages
#   help.png           the help window offered when the settings file is missing
# and the same under LANG=C and at scale 1.5 (QT_SCALE_FACTOR), the variant named before the
# extension: progress-C.png, progress-1.5x.png, progress-C-1.5x.png, ...
# Needs the packages xvfb, xauth, openbox and xdotool (scripts/setup.sh installs them).
# The Japanese locale must exist (locale-gen): without it the C library falls back to ASCII
# and the window manager gets the Japanese captions garbled.
set -euo pipefail
if ! locale -a | grep -qix 'ja_JP.utf8'; then
  echo "screenshot-desktop: generate the ja_JP.UTF-8 locale first (/etc/locale.gen, locale-gen)" >&2
  exit 1
fi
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
cp "$build/xamo" "$build/xamo-qt.so" "$work/multi/"

cat >"$work/scenes.sh" <<EOF
set -euo pipefail
openbox >/dev/null 2>&1 &
sleep 1
grab() { sleep "\$2"; "$work/screen-grab" "$out/\$1"; echo "saved $out/\$1"; }
# The first window whose caption matches, waited for up to 30 s. (xdotool's --sync gives up
# with an X error when a window goes away while it looks.)
find_window() {
  local i window
  for i in \$(seq 150); do
    window=\$(xdotool search --name "\$1" 2>/dev/null | head -n 1) || true
    if [ -n "\$window" ]; then echo "\$window"; return 0; fi
    sleep 0.2
  done
  echo "screenshot-desktop: no window \$1" >&2
  return 1
}
# Starts the program in a folder, waits for its window, grabs the screen, ends the program.
scene() {
  local shot="\$1" folder="\$2" title="\$3" settle="\$4"
  shift 4
  (cd "\$folder" && exec env XAMO_UI=qt \$look "\$@") >/dev/null 2>&1 &
  local pid=\$!
  find_window "\$title" >/dev/null
  grab "\$shot" "\$settle"
  kill "\$pid" 2>/dev/null || true
  wait "\$pid" 2>/dev/null || true
}
# One round of pictures; \$1 is the variant's part of the names ("" for the README's).
round() {
  local v="\$1"
  scene "progress\$v.png" "$work/progress" "置換中" 1.5 "$build/xamo" x.ini
  scene "question\$v.png" "$work/question" "警告" 0.5 "$build/xamo" x.ini

  # Without a settings file the program offers its help window: Yes to the question.
  (cd "$work/help" && exec env XAMO_UI=qt \$look "$build/xamo" missing.ini) >/dev/null 2>&1 &
  local pid=\$!
  xdotool windowactivate --sync "\$(find_window "確認")" >/dev/null 2>&1 || true
  xdotool key y
  find_window "iniファイルの説明" >/dev/null
  grab "help\$v.png" 0.5
  kill "\$pid" 2>/dev/null || true
  wait "\$pid" 2>/dev/null || true

  # The dialog's four pages, one after the other (Ctrl+Tab).
  (cd "$work/multi" && exec env XAMO_UI=qt \$look ./xamo) >/dev/null 2>&1 &
  pid=\$!
  local window
  window=\$(find_window "複数ファイル指定")
  xdotool windowactivate --sync "\$window" >/dev/null 2>&1 || true
  local page
  for page in inputs dictionaries output settings; do
    grab "multi-\$page\$v.png" 0.7
    xdotool key ctrl+Tab
  done
  kill "\$pid" 2>/dev/null || true
  wait "\$pid" 2>/dev/null || true
}
for locale in ja_JP.UTF-8 C; do
  for scale in 1 1.5; do
    v=""
    [ "\$locale" = C ] && v="\$v-C"
    [ "\$scale" = 1 ] || v="\$v-\${scale}x"
    # For the program alone: xdotool matches the Japanese captions in the session's locale.
    # C keeps a UTF-8 character type, as Debian's C.UTF-8, so that the captions reach the
    # window manager whole.
    look="LANG=\$locale LC_ALL= LC_CTYPE=\${locale/#C/C.UTF-8} QT_SCALE_FACTOR=\$scale"
    round "\$v"
  done
done
EOF
xvfb-run -a -s "-screen 0 1280x800x24 -br" bash ${XAMO_SCREENSHOT_TRACE:+-x} "$work/scenes.sh"
