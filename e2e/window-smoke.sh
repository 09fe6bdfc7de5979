#!/usr/bin/env bash
# The real window under Xvfb.
#  1. velk-studio: title, size, minimum size, icon, the page's text (read through the
#     accessibility bus) with the host's answer, a screenshot that is not blank, and closing.
#  2. the same program with a small test page: a wrong key is refused, the start page's content
#     security policy lets workers, pictures and styles through and refuses an inline script, the
#     page cannot navigate away, links go to the system opener, the message box and the folder
#     picker answer; and what a page's WebGL gets in the window (reported, not required).
#  3. velk-studio opening a project through the folder picker: the Maps tab shows its first map,
#     the Scripts screen is drawn, and the sidebar, clicked with the pointer, is narrow again once
#     the pointer has left it.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -z "${VELK_SMOKE_INNER:-}" ]; then
  exec env VELK_SMOKE_INNER=1 timeout 100 \
    xvfb-run -a -s '-screen 0 1600x1000x24' dbus-run-session -- "$0" "$@"
fi

build_dir=${VELK_BUILD_DIR:-build}
artifacts=e2e/artifacts
mkdir -p "$artifacts"
check="window smoke"
work=$(mktemp -d)
log=$artifacts/window-smoke.log
: >"$log"
. e2e/window-session.sh

# The system opener's default application for links and folders: a script that notes the URL.
mkdir -p "$work/config" "$work/data/applications"
cat >"$work/opened.sh" <<SCRIPT
#!/bin/sh
echo "\$1" >>"$work/opened.txt"
SCRIPT
chmod +x "$work/opened.sh"
cat >"$work/data/applications/velk-test-opener.desktop" <<DESKTOP
[Desktop Entry]
Type=Application
Name=Test opener
Exec=$work/opened.sh %u
MimeType=x-scheme-handler/http;x-scheme-handler/https;inode/directory;
DESKTOP
cat >"$work/config/mimeapps.list" <<MIME
[Default Applications]
x-scheme-handler/http=velk-test-opener.desktop
x-scheme-handler/https=velk-test-opener.desktop
inode/directory=velk-test-opener.desktop
MIME
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data

/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
pids+=($!)

# Starts a program (in the folder $3, if given) and waits for its visible window; sets $program
# and $wid.
start_window() {
  (cd "${3:-.}" && exec "$1") >>"$log" 2>&1 &
  program=$!
  pids+=("$program")
  wait_for_window "$2" "$program"
}

# Waits for a second window titled $1, gives it the focus and presses $2.
answer_dialog() {
  local dialog=
  for _ in $(seq 1 50); do
    dialog=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | grep -vx "$wid" | tail -n 1 || true)
    [ -n "$dialog" ] && break
    sleep 0.2
  done
  if [ -z "$dialog" ]; then
    probe text steps 1 >&2 || true
    failed "no dialog \"$1\" appeared"
  fi
  xdotool windowfocus --sync "$dialog"
  sleep 0.3
  xdotool key "$2"
}

# Clicks the middle of the box "X Y WIDTH HEIGHT" read from the standard input.
click_box() {
  local x y w h
  read -r x y w h || return 1
  xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
}

# Takes a screenshot of the screen into $1 and fails when it has fewer than 16 colours.
screenshot_not_blank() {
  local colours=0
  for _ in $(seq 1 40); do
    import -window root "$1"
    colours=$(convert "$1" -format '%k' info:)
    [ "$colours" -ge 16 ] && break
    sleep 0.25
  done
  [ "$colours" -ge 16 ] || failed "screenshot $1 looks blank ($colours colours)"
  echo "window smoke: screenshot $1 ($colours colours)"
}

# 1. The program itself.
started=$(date +%s%N)
start_window "$build_dir/velk-studio" '^Velk Studio$'
eval "$(xdotool getwindowgeometry --shell "$wid")"
[ "$WIDTH" = 1280 ] && [ "$HEIGHT" = 840 ] || failed "window is ${WIDTH}x${HEIGHT}, expected 1280x840"
xprop -id "$wid" WM_NORMAL_HINTS | grep -q 'program specified minimum size: 900 by 600' ||
  failed "minimum size is not 900x600"
probe start 20 || failed "the page did not load or the host did not answer"
echo "window smoke: page ready after $((($(date +%s%N) - started) / 1000000)) ms"

# Without a window manager GTK hands the icon over as the window's icon pixmap.
icon=
for _ in $(seq 1 20); do
  icon=$(xprop -id "$wid" WM_HINTS 2>/dev/null | grep 'bitmap id # to use for icon' || true)
  [ -n "$icon" ] && break
  sleep 0.25
done
[ -n "$icon" ] || failed "the application icon was not set"

# The text is in the page before it is painted: give the paint a moment.
screenshot_not_blank "$artifacts/window-smoke.png"

# Closing the window ends the program at once, with no question asked.
probe close "$wid"
code=
for _ in $(seq 1 40); do
  if ! kill -0 "$program" 2>/dev/null; then
    wait "$program" && code=0 || code=$?
    break
  fi
  sleep 0.1
done
[ "$code" = 0 ] || failed "closing the window did not end the program (exit: ${code:-still running})"

# 2. The test page.
start_window "$build_dir/e2e/velk-studio-window-fixture" '^Velk Studio$'
probe text "version 1.0.11" 20 >/dev/null || failed "the test page did not reach the host"
answer_dialog '^Velk Studio$' Return
answer_dialog '^Velk Studio$' Escape
answer_dialog '^Pick a project$' Escape
expected="steps | ipc linux | wrong key 403 | version 1.0.11 | large body | workers | pictures | styles"
expected+=" | inline script refused | policy kept | stayed | revealed | confirm true | confirm false | pick null | done"
probe text "$expected" 15 >"$work/page.txt" || {
  cat "$work/page.txt" >&2
  failed "the test page's steps did not all pass"
}
import -window root "$artifacts/window-fixture.png"
# What a page's WebGL gets in this window: a context that draws, and its canvas (pure green) on screen.
webgl=$(probe text "webgl:" 10 | grep -o 'webgl: .*' || echo "webgl: no answer")
green=$(convert "$artifacts/window-fixture.png" -format %c histogram:info: | awk '/#00FF00/ { n += $1 } END { print n + 0 }')
echo "window smoke: $webgl; its canvas on screen: $([ "$green" -gt 0 ] && echo yes || echo no)"
# Folders reach the application as a path or a file URL.
for url in 'https://example.com/blank' 'https://example.com/plain' '(file://)?/etc'; do
  grep -Eqx "$url" "$work/opened.txt" 2>/dev/null ||
    failed "the opener was not handed $url (got: $(cat "$work/opened.txt" 2>/dev/null))"
done
grep -q away "$work/opened.txt" && failed "a script navigation was handed to the opener"
kill "$program"
wait "$program" 2>/dev/null || true

# 3. A project through the folder picker, which opens in the program's working folder.
project=$work/Quest
ruby e2e/fixtures/make-project.rb "$project"
export GSETTINGS_BACKEND=keyfile
mkdir -p "$XDG_CONFIG_HOME/glib-2.0/settings"
printf "[org/gtk/settings/file-chooser]\nstartup-mode='cwd'\n" >"$XDG_CONFIG_HOME/glib-2.0/settings/keyfile"
start_window "$(realpath "$build_dir/velk-studio")" '^Velk Studio$' "$project"
probe start 20 >/dev/null || failed "the page did not load"
probe extents "Open Project Folder" 10 | click_box || failed "no Open Project Folder button"
answer_dialog '^Select RPG Maker Project Folder$' alt+o
probe text "Project unpacked and loaded successfully!" 30 >/dev/null || failed "the picked project did not open"
probe text "Events (" 20 >"$work/maps.txt" || failed "the Maps tab shows no map"
grep -q "MAP001" "$work/maps.txt" || failed "the Maps tab does not name the first map"
sleep 1
screenshot_not_blank "$artifacts/window-maps.png"
probe extents Scripts 10 | click_box || failed "no Scripts entry in the sidebar"
xdotool mousemove 1200 700
probe text "0001_Greeting" 20 >/dev/null || failed "the Scripts screen does not list the scripts"
sleep 1
read -r _ _ sidebar_width _ < <(probe extents navigation 5) || failed "no sidebar"
[ "$sidebar_width" -lt 100 ] || failed "the sidebar stays $sidebar_width pixels wide after a click"
screenshot_not_blank "$artifacts/window-scripts.png"
kill "$program"
wait "$program" 2>/dev/null || true
echo "window smoke: passed"
