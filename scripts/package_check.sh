#!/usr/bin/env bash
# Builds the Debian package in a build folder, lists it, unpacks it into a
# scratch folder and starts the unpacked Korvant offscreen, as installed: it
# must come up and keep its per-user files under $XDG_DATA_HOME/Skelvora.
#   scripts/package_check.sh [BUILD_FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
rm -f "$build"/skelvora_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/skelvora_*_amd64.deb)
echo "Package: $deb"
dpkg-deb --info "$deb" | sed -n '/Package:/,/Description:/p'
dpkg-deb --contents "$deb"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
dpkg-deb -x "$deb" "$scratch/root"
for f in usr/bin/Korvant usr/bin/Halvent usr/lib/skelvora/modules/libskelvora_charts.so usr/share/skelvora/icons/dvd.bmp usr/share/applications/skelvora-korvant.desktop \
         usr/share/mime/packages/skelvora.xml usr/share/icons/hicolor/scalable/apps/skelvora.svg \
         usr/share/icons/hicolor/48x48/apps/skelvora.png usr/share/metainfo/skelvora.metainfo.xml \
         usr/share/man/man1/Korvant.1.gz usr/share/man/man1/Halvent.1.gz usr/share/doc/skelvora/changelog.gz; do
  test -e "$scratch/root/$f" || { echo "missing from the package: $f"; exit 1; }
done
desktop-file-validate "$scratch/root/usr/share/applications/skelvora-korvant.desktop"
# No network here: the screenshots' addresses are not fetched.
appstreamcli validate --no-net "$scratch/root/usr/share/metainfo/skelvora.metainfo.xml"
# Debian's own checks of the package: no error and no warning.
lintian --fail-on error,warning "$deb" 2> >(grep -v "running with root privileges" >&2)

# Still running after a few seconds: it started and waits for its user.
status=0
HOME="$scratch/home" XDG_DATA_HOME="$scratch/home/share" XDG_CONFIG_HOME="$scratch/home/config" \
  QT_QPA_PLATFORM=offscreen timeout 5 "$scratch/root/usr/bin/Korvant" 2>/dev/null || status=$?
if [ "$status" -ne 124 ]; then
  echo "the unpacked Korvant ended with status $status instead of running"; exit 1
fi
test -d "$scratch/home/share/Skelvora" || { echo "no per-user folder under XDG_DATA_HOME"; exit 1; }
echo "The unpacked Korvant started as an installed program."
