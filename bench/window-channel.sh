#!/usr/bin/env bash
# The window's command channel under Xvfb: runs the program with the channel benchmark's page
# (build/bench/velk-studio-channel-bench, page bench/window-channel/index.html) in the project
# folder given and prints the line the page writes. Used by bench/channel-bench.mjs.
#   bench/window-channel.sh PROJECT
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${VELK_BUILD_DIR:-build}

if [ -z "${VELK_BENCH_INNER:-}" ]; then
  exec env VELK_BENCH_INNER=1 timeout 600 \
    xvfb-run -a -s '-screen 0 1600x1000x24' dbus-run-session -- "$0" "$@" 2> >(grep -v dbus-daemon >&2)
fi

program=$(realpath "$build_dir/bench/velk-studio-channel-bench")
project=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache
mkdir -p "$HOME"

/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
bus=$!
(cd "$project" && exec "$program") >"$work/program.log" 2>&1 &
pid=$!
line=$(/usr/bin/python3 e2e/window_probe.py text "channel bench:" 300 | grep -o 'channel bench: .*' | head -n 1 || true)
kill "$pid" "$bus" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
echo "${line:-channel bench: no answer}"
