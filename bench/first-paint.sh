#!/usr/bin/env bash
# Time from process start to the page's first paint under Xvfb, and the page-asset answer time
# for the largest script.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${VELK_BUILD_DIR:-build}

if [ -z "${VELK_BENCH_INNER:-}" ]; then
  exec env VELK_BENCH_INNER=1 timeout 120 xvfb-run -a -s '-screen 0 1600x1000x24' "$0" "$@"
fi

runs=${RUNS:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
total=0
for i in $(seq 1 "$runs"); do
  start=$(date +%s%N)
  "$build_dir/velk-studio" >/dev/null 2>&1 &
  pid=$!
  painted=
  # First paint: the window's content is no longer one flat colour.
  for _ in $(seq 1 400); do
    wid=$(xdotool search --onlyvisible --name '^Velk Studio$' 2>/dev/null | head -n 1 || true)
    if [ -n "$wid" ]; then
      import -window "$wid" "$work/shot.png" 2>/dev/null || true
      if [ -f "$work/shot.png" ] && [ "$(convert "$work/shot.png" -format '%k' info: 2>/dev/null || echo 1)" -gt 4 ]; then
        painted=$(date +%s%N)
        break
      fi
    fi
    sleep 0.02
  done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  rm -f "$work/shot.png"
  [ -n "$painted" ] || { echo "run $i: no paint within the time limit" >&2; exit 1; }
  ms=$(((painted - start) / 1000000))
  total=$((total + ms))
  echo "run $i: first paint after ${ms} ms"
done
echo "first paint: mean $((total / runs)) ms over $runs runs (aim: under 1000 ms)"

if [ -x "$build_dir/bench/asset_lookup_bench" ]; then
  "$build_dir/bench/asset_lookup_bench" --benchmark_min_time=0.5
else
  echo "build bench/asset_lookup_bench for the asset answer time"
fi
