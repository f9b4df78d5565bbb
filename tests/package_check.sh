#!/usr/bin/env bash
# Builds the Debian package into a temporary folder and checks it: the files of a normal
# installation, the dependencies named, the menu entry and the software-centre description
# accepted by the desktop's own validators, and the installed programs finding their places.
# Nothing is installed on this machine.
# usage: package_check.sh BUILD_DIR CPACK VERSION
set -uo pipefail
build=$1 cpack=$2 version=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

if ! "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  echo "FAIL: cpack -G DEB"
  exit 1
fi
deb=$(ls "$work"/out/*.deb)
echo "built $(basename "$deb")"

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = pelmora ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is '$(field Architecture)'"
depends=$(field Depends)
echo "Depends: $depends"
for package in libqt6core6 libqt6gui6 libqt6widgets6 libsqlite3-0 libxlsxwriter4 fonts-liberation; do
  grep -qE "(^|, )$package( |,|$)" <<<"$depends" || fail "Depends does not name $package"
done

app=org.pelmora.Pelmora
icons=./usr/share/icons/hicolor
expected=(./usr/bin/pelmora ./usr/bin/pelmora-newdb ./usr/bin/pelmora-import
          "./usr/share/applications/$app.desktop" "./usr/share/metainfo/$app.metainfo.xml"
          ./usr/share/pelmora/HAND-M.CUR "$icons/scalable/apps/$app.svg")
sizes=(16 22 24 32 48 64 128 256)
for size in "${sizes[@]}"; do expected+=("$icons/${size}x${size}/apps/$app.png"); done
listing=$(dpkg-deb --contents "$deb" | awk '{print $6}')
for file in "${expected[@]}"; do
  grep -qxF "$file" <<<"$listing" || fail "the package lacks $file"
done
outside=$(grep -v -E '^\./(usr/?|usr/.*)?$' <<<"$listing")
[ -z "$outside" ] || fail "files outside /usr: $outside"

root="$work/root"
dpkg-deb --extract "$deb" "$root"
desktop-file-validate "$root/usr/share/applications/$app.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$root/usr/share/metainfo/$app.metainfo.xml" || fail "appstreamcli validate"
grep -qx "Exec=pelmora" "$root/usr/share/applications/$app.desktop" || fail "the menu entry does not start pelmora"
grep -qx "Icon=$app" "$root/usr/share/applications/$app.desktop" || fail "the menu entry names another icon"
# The German name and summary: in the menu entry and in the software centre's metadata.
for key in "Name[de]=Pelmora" "Comment[de]=Entwerfen Sie Ihre eigene kleine Datenbank und verwalten Sie Ihre Datensätze darin"; do
  grep -qxF "$key" "$root/usr/share/applications/$app.desktop" || fail "the menu entry lacks $key"
done
for element in '<name xml:lang="de">Pelmora</name>' '<summary xml:lang="de">Entwerfen Sie'; do
  grep -qF "$element" "$root/usr/share/metainfo/$app.metainfo.xml" || fail "the metadata lack $element"
done

# A PNG's width and height are the two big-endian words after its signature and chunk header.
for size in "${sizes[@]}"; do
  png="$root/usr/share/icons/hicolor/${size}x${size}/apps/$app.png"
  read -r w h < <(od -An -tu1 -j16 -N8 "$png" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
  [ "$w $h" = "$size $size" ] || fail "$png is ${w}x${h}"
done

# The installed program answers without a display, and, finding its share/pelmora, keeps the
# database in the user's data directory.
without_display=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_DATA_HOME="$work/data-home")
[ "$("${without_display[@]}" "$root/usr/bin/pelmora" --version)" = "Pelmora $version" ] || fail "pelmora --version"
"${without_display[@]}" "$root/usr/bin/pelmora" --help | grep -qF "$work/data-home/pelmora/Viruvezadi.mdb" ||
  fail "the installed program does not keep its database in \$XDG_DATA_HOME/pelmora"
"${without_display[@]}" "$root/usr/bin/pelmora-newdb" --help >/dev/null || fail "pelmora-newdb --help"
# Its translations are built in: on a German desktop the installed program answers in German.
"${without_display[@]}" LANG=de_DE.UTF-8 LC_ALL= LANGUAGE= "$root/usr/bin/pelmora" --help 2>/dev/null |
  grep -q "^Aufruf: pelmora" || fail "the installed program does not answer in German on a German desktop"
"${without_display[@]}" "$root/usr/bin/pelmora-import" --help >/dev/null || fail "pelmora-import --help"

# cmake --install lays out the same files.
"$(dirname "$cpack")/cmake" --install "$build" --prefix "$work/prefix/usr" >/dev/null || fail "cmake --install"
installed=$(cd "$work/prefix" && find . -type f | sort)
packaged=$(cd "$root" && find . -type f | sort)
[ "$installed" = "$packaged" ] || fail "cmake --install and the package differ: $(diff <(echo "$installed") <(echo "$packaged"))"

[ "$failures" -eq 0 ] && echo "the package is sound"
exit $((failures > 0))
