#!/usr/bin/env bash
# Builds every libFuzzer target (the targets named Fuzz*) with clang and runs each for a while from its
# seeds: tests/<subsystem>/regressions and tests/<subsystem>/fuzz/seeds/<target>, where they exist.
# Usage: scripts/fuzz.sh [SECONDS PER TARGET, default 30] [BUILD FOLDER, default build-fuzz]
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
seconds="${1:-30}"
build="${2:-build-fuzz}"
jobs="${JOBS:-$(nproc)}"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DQUBRIX_FUZZ=ON -DQUBRIX_BUILD_BENCH=OFF -DQUBRIX_BUILD_TOOLS=OFF >/dev/null
mapfile -t targets < <(cmake --build "$build" --target help | sed -n 's/^\.\.\. \(Fuzz[A-Za-z0-9_]*\).*/\1/p' | sort -u)
if [ ${#targets[@]} -eq 0 ]; then
  echo "no fuzz targets defined" >&2
  exit 1
fi
cmake --build "$build" -j"$jobs" --target "${targets[@]}"
for target in "${targets[@]}"; do
  exe="$(find "$build" -type f -perm -u+x -name "$target" | head -n 1)"
  subsystem="$(dirname "$(dirname "${exe#"$build"/}")")" # tests/<subsystem>
  seeds=()
  for d in "$subsystem/regressions" "$subsystem/fuzz/seeds/$target"; do
    [ -d "$d" ] && seeds+=("$root/$d")
  done
  # New finds go to a scratch corpus; the kept seeds are only read.
  # A crashing input is written to the build folder's corpus folder.
  corpus="$root/$build/corpus/$target"
  mkdir -p "$corpus"
  echo "== $target: ${seconds}s from ${seeds[*]:-no seeds}"
  (cd "$root/$build/corpus" && "$root/$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 "$corpus" "${seeds[@]}")
done
