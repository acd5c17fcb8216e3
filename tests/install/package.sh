#!/usr/bin/env bash
# Builds the Debian package of a build with cpack and checks its control fields: the
# dependencies found by dpkg-shlibdeps from the linked libraries, and the files under the
# build's prefix, the desktop module among them, whose program still finds it once stripped.
# usage: package.sh BUILD_DIR PREFIX VERSION GUI(ON/OFF) LIBDIR
set -euo pipefail
build=$1 prefix=$2 version=$3 gui=$4 libdir=$5

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >"$out/log" 2>&1; then
  cat "$out/log" >&2
  exit 1
fi
debs=("$out"/xamo_"$version"_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { fail "no single xamo_${version}_*.deb"; exit 1; }
deb=${debs[0]}

[ "$(dpkg-deb -f "$deb" Package)" = xamo ] || fail "the package is not named xamo"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package version is not $version"
depends=$(dpkg-deb -f "$deb" Depends)
needed=(libc6 libstdc++6 libpcre2-16-0)
[ "$gui" = ON ] && needed+=(libqt6widgets6 libqt6gui6 libqt6core6)
# The package names alone, one a line, without versions and alternatives' bars.
names=$(sed -e 's/ *([^)]*)//g' -e 's/ *[,|] */\n/g' <<<"$depends")
for lib in "${needed[@]}"; do
  grep -qxF "$lib" <<<"$names" || fail "Depends lacks $lib: $depends"
done
if [ "$gui" != ON ] && grep -q libqt6 <<<"$depends"; then
  fail "a console-only package depends on Qt: $depends"
fi

files=$(dpkg-deb -c "$deb" | awk '{print $NF}')
wanted=(bin/xamo share/man/man1/xamo.1 share/doc/xamo/examples/Xamo.ini)
[ "$gui" = ON ] && wanted+=(share/applications/xamo.desktop "$libdir/xamo/xamo-qt.so")
for f in "${wanted[@]}"; do
  grep -qx "\.$prefix/$f" <<<"$files" || fail "the package lacks $prefix/$f"
done

# The package's files are stripped: the program must still export the core its desktop
# module uses, and find the module.
if [ "$gui" = ON ]; then
  root=$out/root
  dpkg-deb -x "$deb" "$root"
  job=$out/job
  mkdir -p "$job"
  printf 'abc\r\n' >"$job/in.txt"
  printf 'b X\r\n' >"$job/dict.txt"
  printf '[File]\r\nIN=in.txt\r\nDICT=dict.txt\r\nOUT=out.txt\r\n[Message]\r\nEND=OFF\r\n' >"$job/x.ini"
  (cd "$job" && XAMO_UI=qt QT_QPA_PLATFORM=offscreen "$root$prefix/bin/xamo" x.ini) >"$out/err" 2>&1 ||
    fail "the packaged desktop front-end failed: $(cat "$out/err")"
  [ "$(cat "$job/out.txt" 2>/dev/null)" = $'aXc\r' ] || fail "the packaged desktop run wrote no aXc"
fi

[ "$failures" -eq 0 ]
