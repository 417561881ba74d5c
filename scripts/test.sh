#!/usr/bin/env bash
# Builds everything and runs every test, then the whole suite again under
# AddressSanitizer and UndefinedBehaviorSanitizer. Fails when a build step or
# a test fails.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh clang-format dpkg-dev lintian appstream chromium
jobs=$(nproc 2>/dev/null || echo 2)
export QT_QPA_PLATFORM=offscreen

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSKELVORA_WERROR=ON >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"
# The Debian package of that build: listed, unpacked and started.
bash scripts/package_check.sh build

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSKELVORA_SANITIZE=ON -DSKELVORA_WERROR=ON >/dev/null
cmake --build build-asan -j"$jobs"
export ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build-asan --output-on-failure -j"$jobs"
