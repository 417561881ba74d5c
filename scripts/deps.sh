#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
set -euo pipefail
need=(cmake g++ make pkg-config libgtest-dev libgmock-dev qt6-base-dev qt6-charts-dev qt6-svg-dev libqt6opengl6-dev libsqlite3-dev libgl-dev libx11-dev libdiscid-dev libzxing-dev
      xvfb xauth poppler-utils shared-mime-info desktop-file-utils python3 "$@")
missing=()
for p in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" = 0 ] || SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
