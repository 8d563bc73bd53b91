#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice (a normal build and a
# build with AddressSanitizer and UndefinedBehaviorSanitizer), then builds and runs the fuzz targets.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
jobs="$(nproc)"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure --timeout 300 -j"$jobs"
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DQUBRIX_SANITIZE=ON
cmake --build build-sanitize -j"$jobs"
ctest --test-dir build-sanitize --output-on-failure --timeout 600 -j"$jobs"
# The fuzz targets, built with clang, each run briefly from its seeds.
JOBS="$jobs" bash scripts/fuzz.sh 30 build-fuzz
