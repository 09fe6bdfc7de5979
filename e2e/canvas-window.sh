#!/usr/bin/env bash
# The map canvas's renderer in WebKitGTK under Xvfb, the engine of the program's window, without
# a GPU: a small map drawn at two zooms shows its source squares (e2e/window-canvas/check.ts).
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -z "${VELK_CANVAS_INNER:-}" ]; then
  exec env VELK_CANVAS_INNER=1 timeout 120 xvfb-run -a -s '-screen 0 1024x768x24' "$0" "$@"
fi

out=${VELK_BUILD_DIR:-build}/window-canvas
mkdir -p "$out"
npx vite build --config e2e/window-canvas/vite.config.ts --logLevel warn
{
  echo '<!doctype html><html><head><meta charset="utf-8"><title>canvas check</title></head><body>'
  echo '<script>'
  cat "$out/check.js"
  echo '</script></body></html>'
} >"$out/index.html"
/usr/bin/python3 e2e/window-canvas/probe.py "$(realpath "$out/index.html")" 60
