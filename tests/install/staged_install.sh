#!/usr/bin/env bash
# Installs a build into a staging folder (DESTDIR) and checks what the user and the desktop
# get: exactly the expected files, a menu entry that desktop-file-validate accepts, a
# compressed manual page that renders without a groff warning, the examples as they are in
# the source, the licence, a program that answers --help and --version, and the desktop
# module that the installed program finds and runs while the program itself links no Qt
# library. Then the uninstall target removes all of it, and only it.
# usage: staged_install.sh BUILD_DIR SOURCE_DIR PREFIX VERSION GUI(ON/OFF) LIBDIR
set -euo pipefail
build=$1 source=$2 prefix=$3 version=$4 gui=$5 libdir=$6

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

DESTDIR=$stage cmake --install "$build" >/dev/null
root=$stage$prefix

# Exactly these files, nothing else.
expected=(
  bin/xamo
  share/bash-completion/completions/xamo
  share/doc/xamo/README.md
  share/doc/xamo/copyright
  share/doc/xamo/examples/Xamo.ini
  share/doc/xamo/examples/sample.txt
  share/doc/xamo/examples/sample_dict.txt
  share/man/man1/xamo.1.gz
)
if [ "$gui" = ON ]; then
  expected+=(share/applications/xamo.desktop share/icons/hicolor/scalable/apps/xamo.svg
             "$libdir/xamo/xamo-qt.so")
fi
actual=$(cd "$stage" && find . -type f -o -type l | sed "s|^\.$prefix/||" | sort)
wanted=$(printf '%s\n' "${expected[@]}" | sort)
[ "$actual" = "$wanted" ] || fail "installed files differ:"$'\n'"$(diff <(echo "$wanted") <(echo "$actual"))"
[ -x "$root/bin/xamo" ] || fail "bin/xamo is not executable"
for f in README.md examples/Xamo.ini examples/sample.txt examples/sample_dict.txt; do
  cmp -s "$source/$f" "$root/share/doc/xamo/$f" || fail "share/doc/xamo/$f differs from the source"
done

# The menu entry: valid, and naming the installed program and icon.
if [ "$gui" = ON ]; then
  entry=$root/share/applications/xamo.desktop
  out=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $out"
  [ -z "$out" ] || fail "desktop-file-validate says: $out"
  grep -qx 'Exec=xamo --relative-to-settings %f' "$entry" ||
    fail "the entry does not start xamo with the file, its relative names from its folder"
  grep -qx 'Icon=xamo' "$entry" || fail "the entry's icon is not the installed xamo icon"
  grep -q '^Name\[ja\]=' "$entry" || fail "the entry has no Japanese name"
  grep -q '<svg' "$root/share/icons/hicolor/scalable/apps/xamo.svg" || fail "the icon is no SVG"
fi

# The manual page: every placeholder filled, no warning from groff, and the sections a
# reader looks for.
page=$root/share/man/man1/xamo.1.gz
gzip -t "$page" || fail "the manual page is not gzipped"
if gzip -dc "$page" | grep -n '@[A-Z_]*@'; then fail "the manual page keeps placeholders"; fi
for locale in C.UTF-8 C; do
  warnings=$(LC_ALL=$locale MANWIDTH=80 man --warnings=w -l "$page" 2>&1 >/dev/null) ||
    fail "man -l failed in $locale"
  [ -z "$warnings" ] || fail "man -l in $locale warns: $warnings"
done
text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null)
for heading in NAME SYNOPSIS OPTIONS 'SETTINGS FILE' DICTIONARY MODES 'MULTI-FILE OPERATION' \
               CONSOLE 'EXIT STATUS' FILES ENVIRONMENT; do
  grep -qx "$heading" <<<"$text" || fail "the manual page has no section $heading"
done
grep -q "xamo $version" <<<"$text" || fail "the manual page does not name version $version"
grep -q "$prefix/share/doc/xamo/examples" <<<"$text" || fail "the manual page misplaces the examples"

# The licence: the copyright file in Debian's machine-readable form holds LICENSE's notice
# and text (its only indented lines).
copyright=$root/share/doc/xamo/copyright
head -1 "$copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' ||
  fail "the copyright file is not in the machine-readable format"
grep -qx "Copyright: $(sed -n 's/^Copyright (c) //p' "$source/LICENSE")" "$copyright" ||
  fail "the copyright file lacks the licence's notice"
[ "$(sed -n 's/^ //p' "$copyright" | sed 's/^\.$//')" = \
  "$(sed '1,/^Copyright (c) /d' "$source/LICENSE" | sed '1{/^$/d}')" ] ||
  fail "the copyright file's licence text differs from LICENSE"

# The program: a staged copy is not in its install folder, so it names the settings beside it.
out=$(XAMO_UI=console "$root/bin/xamo" --help 2>"$stage/err") || fail "--help exits with $?"
[ -s "$stage/err" ] && fail "--help writes to standard error: $(cat "$stage/err")"
grep -q "^xamo $version - " <<<"$out" || fail "--help does not start with the version: $out"
grep -qx "  $root/bin/Xamo.ini" <<<"$out" || fail "--help does not name $root/bin/Xamo.ini: $out"
out=$("$root/bin/xamo" --version) || fail "--version exits with $?"
[ "$out" = "xamo $version" ] || fail "--version prints '$out'"

# The desktop front-end is a module: the program links no Qt library, and the installed
# program finds its module in the install's lib folder and runs a job with it.
needed=$(readelf -d "$root/bin/xamo" | grep NEEDED || true)
grep -q 'libQt' <<<"$needed" && fail "bin/xamo links Qt: $needed"
if [ "$gui" = ON ]; then
  readelf -d "$root/$libdir/xamo/xamo-qt.so" | grep -q 'NEEDED.*libQt6Widgets' ||
    fail "the desktop module does not link Qt Widgets"
  job=$stage/job
  mkdir -p "$job"
  printf 'abc\r\n' >"$job/in.txt"
  printf 'b X\r\n' >"$job/dict.txt"
  printf '[File]\r\nIN=in.txt\r\nDICT=dict.txt\r\nOUT=out.txt\r\n[Message]\r\nEND=OFF\r\n' >"$job/x.ini"
  (cd "$job" && XAMO_UI=qt QT_QPA_PLATFORM=offscreen "$root/bin/xamo" x.ini) >"$stage/err" 2>&1 ||
    fail "the installed desktop front-end failed: $(cat "$stage/err")"
  [ "$(cat "$job/out.txt" 2>/dev/null)" = $'aXc\r' ] || fail "the desktop run wrote no aXc"
fi

# Uninstall: every installed file goes, and the program's own folders with it, but not a file
# of the user's in one of them, nor the folders it shares with others.
uninstall() {
  DESTDIR=$stage cmake --build "$build" --target uninstall >"$stage/log" 2>&1 ||
    fail "uninstall failed: $(cat "$stage/log")"
}
own=(share/doc/xamo/examples share/doc/xamo)
[ "$gui" = ON ] && own+=("$libdir/xamo")
echo mine >"$root/share/doc/xamo/examples/mine.txt"
uninstall
left=$(cd "$root" && find . -type f -o -type l)
[ "$left" = ./share/doc/xamo/examples/mine.txt ] || fail "uninstall left or removed:"$'\n'"$left"
rm "$root/share/doc/xamo/examples/mine.txt"
DESTDIR=$stage cmake --install "$build" >/dev/null
uninstall
left=$(cd "$root" && find . -type f -o -type l)
[ -z "$left" ] || fail "a second uninstall left:"$'\n'"$left"
for dir in "${own[@]}"; do
  [ ! -e "$root/$dir" ] || fail "uninstall left the folder $dir"
done
for dir in bin share/man/man1 share/doc; do
  [ -d "$root/$dir" ] || fail "uninstall removed the shared folder $dir"
done

[ "$failures" -eq 0 ]
