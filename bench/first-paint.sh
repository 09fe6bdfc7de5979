#!/usr/bin/env bash
# The window's start under Xvfb, watched through X events by bench/first_paint_observer.cpp:
#  - first paint: from the process start to the first drawing whose pixels show the page (at
#    least 16 colours); the same for the floor (bench/floor_window.cpp, a minimal window of the
#    same web view and private scheme with a page of three elements), interleaved run by run;
#  - answer: from the process start until a click on the welcome screen's "Open Project Folder"
#    (clicked every 40 ms from the first paint on) has made the page ask the host for the
#    folder picker and the picker's window is shown;
# then the mean command round trip through the window's channel and the page-asset answer time
# for the largest script. Prints every figure; fails only when a window never shows.
#   RUNS=7 bench/first-paint.sh
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${VELK_BUILD_DIR:-build}

if [ -z "${VELK_BENCH_INNER:-}" ]; then
  exec env VELK_BENCH_INNER=1 timeout 600 \
    xvfb-run -a -s '-screen 0 1600x1000x24' dbus-run-session -- "$0" "$@" 2> >(grep -v dbus-daemon >&2)
fi

observer=$build_dir/bench/first-paint-observer
floor=$build_dir/bench/floor-window
for tool in "$observer" "$floor" "$build_dir/velk-studio"; do
  [ -x "$tool" ] || { echo "missing $tool: build the host first" >&2; exit 1; }
done

runs=${RUNS:-7}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# One profile for this run of the benchmark, made by a first start that is not counted.
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache
mkdir -p "$HOME"
# The program's own hardware acceleration policy, for the floor (see webkit_shell.cpp).
policy=${FLOOR_POLICY:-never}

load() { cut -d' ' -f1-3 /proc/loadavg; }
observe() { "$observer" --timeout 60 "$@"; }

echo "load average before: $(load)"
observe -- "$floor" "$policy" >/dev/null
observe --click 3b82f6 -- "$build_dir/velk-studio" >/dev/null

floor_paint=()
paint=()
answer=()
for i in $(seq 1 "$runs"); do
  # Alternate which one starts first, so that neither always meets the other's leftovers.
  if [ $((i % 2)) -eq 1 ]; then
    f=$(observe -- "$floor" "$policy")
    p=$(observe --click 3b82f6 -- "$build_dir/velk-studio")
  else
    p=$(observe --click 3b82f6 -- "$build_dir/velk-studio")
    f=$(observe -- "$floor" "$policy")
  fi
  read -r _ fp <<<"$f"
  read -r _ pp _ pa _ clicks <<<"$p"
  floor_paint+=("$fp")
  paint+=("$pp")
  answer+=("$pa")
  echo "run $i: floor paint ${fp} ms · program paint ${pp} ms, answer ${pa} ms (${clicks} clicks)"
done
echo "load average after: $(load)"

# "median (min–max)" of the figures.
summary() {
  printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { printf "%d ms (%d–%d)", v[int((NR + 1) / 2)], v[1], v[NR] }'
}
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
echo "first paint, median of $runs (min–max): program $(summary "${paint[@]}"), floor $(summary "${floor_paint[@]}")" \
  "(floor: hardware acceleration $policy)"
echo "first paint above the floor: $(($(median "${paint[@]}") - $(median "${floor_paint[@]}"))) ms (aim: within 250 ms)"
echo "answer to a click on Open, median of $runs (min–max): $(summary "${answer[@]}")"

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
