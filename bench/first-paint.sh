#!/usr/bin/env bash
# Time from process start to the page's first paint under Xvfb, the mean command round trip
# through the window's channel, and the page-asset answer time for the largest script.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${VELK_BUILD_DIR:-build}

if [ -z "${VELK_BENCH_INNER:-}" ]; then
  exec env VELK_BENCH_INNER=1 timeout 120 \
    xvfb-run -a -s '-screen 0 1600x1000x24' dbus-run-session -- "$0" "$@" 2> >(grep -v dbus-daemon >&2)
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

# The window-test page times 200 calls that do no work (read through the accessibility bus).
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
bus=$!
"$build_dir/e2e/velk-studio-window-fixture" >/dev/null 2>&1 &
pid=$!
/usr/bin/python3 e2e/window_probe.py text "round trip" 30 | grep -o 'round trip .*' || echo "round trip: not measured"
kill "$pid" "$bus" 2>/dev/null || true
wait "$pid" 2>/dev/null || true

if [ -x "$build_dir/bench/asset_lookup_bench" ]; then
  "$build_dir/bench/asset_lookup_bench" --benchmark_min_time=0.5
else
  echo "build bench/asset_lookup_bench for the asset answer time"
fi
