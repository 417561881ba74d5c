#!/usr/bin/env bash
# Pictures of the program on a virtual screen (Xvfb):
#   scripts/screenshots.sh OUTPUT_FOLDER [WIDTHxHEIGHT] [SCALE] [NAME...]
# With no folder, the README's pictures in docs/screenshots/ at 1600x1000.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
out=${1:-docs/screenshots}
size=${2:-1600x1000}
scale=${3:-1}
shift $(( $# > 3 ? 3 : $# ))
cmake -S . -B build-tools -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSKELVORA_TOOLS=ON -DSKELVORA_TESTS=OFF >/dev/null
cmake --build build-tools -j"$(nproc)" --target screenshots >/dev/null
mkdir -p "$out"
QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale LC_ALL=C.UTF-8 LANG=en_US.UTF-8 \
  xvfb-run -a -s "-screen 0 ${size}x24" build-tools/bin/screenshots "$out" "$@"
ls "$out"
