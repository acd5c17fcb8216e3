#!/usr/bin/env bash
# Builds the Debian packages as the README does (a build of their own for /usr with the flags
# of dpkg-buildflags, then cpack) and checks them as a packager would: lintian finds no error,
# no warning and no hardening tag even with --pedantic; xamo depends on the C and C++ runtimes
# and PCRE2 alone and holds no Qt module; xamo-desktop depends on xamo of the same version and
# on Qt; the two share no file. Then the packaged programs run: xamo alone with a display
# does the job in the terminal, and with xamo-desktop its stripped program still runs the
# desktop front-end. The build folder is kept, so that a second run only rebuilds what changed.
# usage: package.sh SOURCE_DIR WORK_DIR CXX_COMPILER UPSTREAM_VERSION PACKAGE_VERSION GUI(ON/OFF)
set -euo pipefail
source=$1 work=$2 compiler=$3 upstream=$4 version=$5 gui=$6

mkdir -p "$work"
build=$work/build out=$work/out
rm -rf "$out"
mkdir -p "$out"
{
  cmake -S "$source" -B "$build" -DCMAKE_CXX_COMPILER="$compiler" -DCMAKE_INSTALL_PREFIX=/usr \
    -DXAMO_DPKG_BUILDFLAGS=ON -DXAMO_TESTS=OFF -DXAMO_GUI="$gui" &&
    cmake --build "$build" -j2 &&
    cpack --config "$build/CPackConfig.cmake" -B "$out"
} >"$work/log" 2>&1 || {
  cat "$work/log" >&2
  exit 1
}

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

arch=$(dpkg --print-architecture)
packages=(xamo)
[ "$gui" = ON ] && packages+=(xamo-desktop)
debs=()
for p in "${packages[@]}"; do
  debs+=("$out/${p}_${version}_$arch.deb")
done
made=$(cd "$out" && find . -maxdepth 1 -name '*.deb' -printf '%f\n' | sort)
wanted=$(printf '%s\n' "${debs[@]##*/}" | sort)
[ "$made" = "$wanted" ] || { fail "cpack made"$'\n'"$made"$'\n'"instead of"$'\n'"$wanted"; exit 1; }
xamo=${debs[0]}

# Package names alone, one a line, without versions and alternatives' bars.
names() { sed -e 's/ *([^)]*)//g' -e 's/ *[,|] */\n/g' <<<"$1"; }
for deb in "${debs[@]}"; do
  name=$(dpkg-deb -f "$deb" Package)
  [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "$name: the version is not $version"
  description=$(dpkg-deb -f "$deb" Description)
  for charset in CP932 UTF-8; do
    grep -q "$charset" <<<"$description" || fail "$name: the description does not name $charset"
  done
done

# xamo: what the terminal program links, nothing more.
depends=$(dpkg-deb -f "$xamo" Depends)
for lib in libc6 libstdc++6 libpcre2-16-0; do
  names "$depends" | grep -qxF "$lib" || fail "xamo: Depends lacks $lib: $depends"
done
extra=$(names "$depends" | grep -vxE 'libc6|libstdc\+\+6|libgcc-s1|libpcre2-16-0' || true)
[ -z "$extra" ] || fail "xamo depends on more than the terminal program links: $depends"
# Hyperscan, which the program loads when mode 3 can use it, is recommended when the build
# found its headers; nothing else (the desktop front-end is only suggested).
recommends=$(dpkg-deb -f "$xamo" Recommends)
[ -z "$recommends" ] || grep -qxE 'libhyperscan[0-9]+ \| libvectorscan[0-9]+' <<<"$recommends" ||
  fail "xamo recommends more than Hyperscan: $recommends"

# The files of each package, as paths under the prefix.
files() { dpkg-deb -c "$1" | awk '$1 !~ /^d/ {print $NF}' | sed 's|^\./usr/||' | sort; }
xamo_files=$(files "$xamo")
expect_files() {  # package, its file list, the files it must hold
  local name=$1 list=$2
  shift 2
  for f in "$@"; do
    grep -qxF "$f" <<<"$list" || fail "$name lacks /usr/$f"
  done
}
expect_files xamo "$xamo_files" bin/xamo share/man/man1/xamo.1.gz share/doc/xamo/copyright \
  share/doc/xamo/changelog.Debian.gz share/doc/xamo/examples/Xamo.ini
if grep -E '\.so$|\.desktop$|/icons/' <<<"$xamo_files"; then
  fail "xamo holds a part of the desktop front-end"
fi

if [ "$gui" = ON ]; then
  desktop=${debs[1]}
  depends=$(dpkg-deb -f "$desktop" Depends)
  grep -qE "(^|, )xamo \(= $version\)(,|$)" <<<"$depends" ||
    fail "xamo-desktop does not depend on xamo (= $version): $depends"
  for lib in libqt6widgets6 libqt6gui6 libqt6core6 libqt6svg6; do
    names "$depends" | grep -qxF "$lib" || fail "xamo-desktop: Depends lacks $lib: $depends"
  done
  grep -q fonts-ipafont-gothic <<<"$(dpkg-deb -f "$desktop" Recommends)" ||
    fail "xamo-desktop does not recommend a Japanese font"
  desktop_files=$(files "$desktop")
  expect_files xamo-desktop "$desktop_files" "lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/xamo/xamo-qt.so" \
    share/applications/xamo.desktop share/icons/hicolor/scalable/apps/xamo.svg \
    share/doc/xamo-desktop/copyright share/doc/xamo-desktop/changelog.Debian.gz
  shared=$(comm -12 <(echo "$xamo_files") <(echo "$desktop_files"))
  [ -z "$shared" ] || fail "both packages hold: $shared"
fi

# lintian: no error or warning, and no hardening tag at any level (they are info).
if ! lintian --pedantic --display-info --fail-on error,warning --tag-display-limit 0 "${debs[@]}" \
  >"$out/lintian" 2>"$out/lintian.err"; then
  fail "lintian:"$'\n'"$(cat "$out/lintian" "$out/lintian.err")"
elif grep -E '^[EW]: |hardening-' "$out/lintian"; then
  fail "lintian (the lines above)"
fi

# xamo alone: with a display and no desktop front-end, the run happens in the terminal.
job() {
  rm -rf "$1"
  mkdir -p "$1"
  printf 'abc\r\n' >"$1/in.txt"
  printf 'b X\r\n' >"$1/dict.txt"
  printf '[File]\r\nIN=in.txt\r\nDICT=dict.txt\r\nOUT=out.txt\r\n[Message]\r\nEND=OFF\r\n' >"$1/x.ini"
}
dpkg-deb -x "$xamo" "$out/root-xamo"
program=$out/root-xamo/usr/bin/xamo
[ "$("$program" --version)" = "xamo $upstream" ] || fail "the packaged xamo --version is not xamo $upstream"
job "$out/job"
(cd "$out/job" && env -u XAMO_UI -u WAYLAND_DISPLAY DISPLAY=:99 "$program" x.ini) </dev/null >"$out/err" 2>&1 ||
  fail "xamo alone with a display failed: $(cat "$out/err")"
[ "$(cat "$out/job/out.txt" 2>/dev/null)" = $'aXc\r' ] || fail "xamo alone with a display wrote no aXc"

# Both: the packaged files are stripped, and the program must still export the core its
# desktop module uses, and find the module.
if [ "$gui" = ON ]; then
  dpkg-deb -x "$xamo" "$out/root"
  dpkg-deb -x "$desktop" "$out/root"
  job "$out/job"
  (cd "$out/job" && XAMO_UI=qt QT_QPA_PLATFORM=offscreen "$out/root/usr/bin/xamo" x.ini) >"$out/err" 2>&1 ||
    fail "the packaged desktop front-end failed: $(cat "$out/err")"
  [ "$(cat "$out/job/out.txt" 2>/dev/null)" = $'aXc\r' ] || fail "the packaged desktop run wrote no aXc"
fi

[ "$failures" -eq 0 ]
