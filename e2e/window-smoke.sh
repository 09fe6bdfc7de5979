#!/usr/bin/env bash
# Opens the real window under Xvfb: title, size, minimum size, icon, the page's text (read through
# the accessibility bus) with the host's answer, and a screenshot that is not blank.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -z "${VELK_SMOKE_INNER:-}" ]; then
  exec env VELK_SMOKE_INNER=1 timeout 90 \
    xvfb-run -a -s '-screen 0 1600x1000x24' dbus-run-session -- "$0" "$@"
fi

build_dir=${VELK_BUILD_DIR:-build}
artifacts=e2e/artifacts
mkdir -p "$artifacts"
log=$artifacts/window-smoke.log
shot=$artifacts/window-smoke.png

pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT
failed() {
  echo "window smoke: $*" >&2
  [ -s "$log" ] && sed 's/^/  velk-studio: /' "$log" >&2
  exit 1
}

/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
pids+=($!)

started=$(date +%s.%N)
"$build_dir/velk-studio" >"$log" 2>&1 &
studio=$!
pids+=("$studio")

wid=
for _ in $(seq 1 80); do
  wid=$(xdotool search --onlyvisible --name '^Velk Studio$' 2>/dev/null | head -n 1 || true)
  [ -n "$wid" ] && break
  kill -0 "$studio" 2>/dev/null || failed "velk-studio exited before showing its window"
  sleep 0.25
done
[ -n "$wid" ] || failed "no visible window titled \"Velk Studio\""

eval "$(xdotool getwindowgeometry --shell "$wid")"
[ "$WIDTH" = 1280 ] && [ "$HEIGHT" = 840 ] || failed "window is ${WIDTH}x${HEIGHT}, expected 1280x840"
xprop -id "$wid" WM_NORMAL_HINTS | grep -q 'program specified minimum size: 900 by 600' ||
  failed "minimum size is not 900x600"

/usr/bin/python3 e2e/window_probe.py 20 || failed "the page did not load or the host did not answer"
echo "window smoke: page ready after $(echo "$(date +%s.%N) - $started" | bc) s"

# Without a window manager GTK hands the icon over as the window's icon pixmap.
icon=
for _ in $(seq 1 20); do
  icon=$(xprop -id "$wid" WM_HINTS 2>/dev/null | grep 'bitmap id # to use for icon' || true)
  [ -n "$icon" ] && break
  sleep 0.25
done
[ -n "$icon" ] || failed "the application icon was not set"

import -window root "$shot"
colours=$(convert "$shot" -format '%k' info:)
[ "$colours" -ge 16 ] || failed "screenshot looks blank ($colours colours)"
echo "window smoke: screenshot $shot ($colours colours)"

kill "$studio"
wait "$studio" 2>/dev/null || true
echo "window smoke: passed"
