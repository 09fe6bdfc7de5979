#!/usr/bin/env bash
# The program installed as a desktop program, into a temporary prefix:
#  1. `cmake --install` puts there exactly the files of e2e/installed-files.txt, each icon as large
#     as its folder says; the desktop entry and the metainfo pass their validators, and the
#     metainfo carries the version of package.json.
#  2. the desktop entry starts the installed binary under Xvfb (its Exec line, through the PATH);
#     the window's WM_CLASS is the entry's StartupWMClass in both parts.
#  3. the user's preferences and recent projects are where the 1.0.11 build left them:
#     e2e/fixtures/storage-1.0.11.tar.gz is the web view's data folder as that build wrote it
#     (language Italian, light theme, one recent project, set through the page's storage), and
#     the window shows them; the web view's folders stay under velk-studio, none is made under
#     the new program name.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -z "${VELK_INSTALL_INNER:-}" ]; then
  exec env VELK_INSTALL_INNER=1 timeout 60 \
    xvfb-run -a -s '-screen 0 1600x1000x24' dbus-run-session -- "$0" "$@"
fi

build_dir=${VELK_BUILD_DIR:-build}
check="install check"
work=$(mktemp -d)
log=$work/program.log
. e2e/window-session.sh
prefix=$work/prefix

# 1. The files.
cmake --install "$build_dir" --prefix "$prefix" >/dev/null || failed "cmake --install failed"
(cd "$prefix" && find . -type f -printf '%P\n' | LC_ALL=C sort) >"$work/files.txt"
diff -u e2e/installed-files.txt "$work/files.txt" || failed "the installed files differ from e2e/installed-files.txt"
for icon in "$prefix"/share/icons/hicolor/*/apps/*.png; do
  size=$(basename "$(dirname "$(dirname "$icon")")")
  [ "$(identify -format '%wx%h' "$icon")" = "$size" ] || failed "$icon is not $size"
done
entry=$prefix/share/applications/com.velk.studio.desktop
metainfo=$prefix/share/metainfo/com.velk.studio.metainfo.xml
desktop-file-validate "$entry" || failed "the desktop entry does not validate"
appstreamcli validate --no-net --pedantic "$metainfo" >"$work/appstream.txt" || {
  cat "$work/appstream.txt" >&2
  failed "the metainfo does not validate"
}
version=$(node -p 'require("./package.json").version')
grep -q "<release version=\"$version\"" "$metainfo" || failed "the metainfo does not carry version $version"

# 2. The program, started through its desktop entry, on a desktop with no settings of its own.
export XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache XDG_CONFIG_HOME=$work/config
mkdir -p "$XDG_DATA_HOME"
tar -xzf e2e/fixtures/storage-1.0.11.tar.gz -C "$XDG_DATA_HOME"
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
pids+=($!)
PATH=$prefix/bin:$PATH gio launch "$entry" >>"$log" 2>&1 || failed "the desktop entry did not start"
wait_for_window '^Velk Studio$'
program=$(xdotool getwindowpid "$wid")
pids+=("$program")
[ "$(readlink "/proc/$program/exe")" = "$prefix/bin/velk-studio" ] ||
  failed "the window belongs to $(readlink "/proc/$program/exe"), not the installed binary"
wm_class=$(sed -n 's/^StartupWMClass=//p' "$entry")
[ "$(xprop -id "$wid" WM_CLASS)" = "WM_CLASS(STRING) = \"$wm_class\", \"$wm_class\"" ] ||
  failed "the window's $(xprop -id "$wid" WM_CLASS) is not the entry's StartupWMClass $wm_class"

# 3. The stored preferences and recent projects.
probe text "Progetti recenti" 20 >"$work/page.txt" || {
  cat "$work/page.txt" >&2
  failed "the welcome screen is not in the stored language (Italian)"
}
grep -q "Quest of Old" "$work/page.txt" || failed "the stored recent project is not listed"
import -window "$wid" "$work/window.png"
brightness=$(convert "$work/window.png" -colorspace gray -format '%[fx:int(100*mean)]' info:)
[ "$brightness" -ge 50 ] || failed "the window is dark ($brightness%), the stored theme is light"
probe close "$wid"
for _ in $(seq 1 40); do
  kill -0 "$program" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$program" 2>/dev/null && failed "closing the window did not end the program"
for folder in "$XDG_DATA_HOME/com.velk.studio" "$XDG_CACHE_HOME/com.velk.studio"; do
  [ ! -e "$folder" ] || failed "the web view made $folder"
done
[ -d "$XDG_CACHE_HOME/velk-studio" ] || failed "the web view's cache is not under $XDG_CACHE_HOME/velk-studio"
echo "install check: passed ($wm_class, $version)"
