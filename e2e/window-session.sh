# shellcheck shell=bash
# What the scripts that drive the real window under Xvfb share (sourced). Set $check (the name in
# failure messages), $work (a temporary folder, removed at exit) and $log (the programs' output).
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
failed() {
  echo "$check: $*" >&2
  [ -s "$log" ] && sed 's/^/  program: /' "$log" >&2
  exit 1
}
probe() { /usr/bin/python3 e2e/window_probe.py "$@"; }

# Waits for a visible window titled $1 (a pattern) and sets $wid; fails sooner when the process
# $2, if given, ends first.
wait_for_window() {
  wid=
  for _ in $(seq 1 80); do
    wid=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)
    [ -n "$wid" ] && return 0
    [ -z "${2:-}" ] || kill -0 "$2" 2>/dev/null || failed "the program exited before showing a window titled \"$1\""
    sleep 0.25
  done
  failed "no visible window titled \"$1\""
}
