#!/usr/bin/env bash
# scripts/package builds the Debian package: it holds the files of e2e/installed-files.txt under
# /usr, its version is package.json's, its dependencies were read off the binary's libraries and
# it recommends the font for Japanese, Chinese and Korean.
set -euo pipefail
cd "$(dirname "$0")/.."

failed() {
  echo "package check: $*" >&2
  exit 1
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

version=$(node -p 'require("./package.json").version')
deb=build/velk-studio_${version}_amd64.deb
rm -f "$deb"
scripts/package >"$work/package.log" 2>&1 || {
  cat "$work/package.log" >&2
  failed "scripts/package failed"
}
[ -f "$deb" ] || failed "scripts/package made no $deb"

dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./usr/||' | LC_ALL=C sort >"$work/files.txt"
diff -u e2e/installed-files.txt "$work/files.txt" || failed "the package's files differ from e2e/installed-files.txt"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = velk-studio ] || failed "package name $(field Package)"
[ "$(field Version)" = "$version" ] || failed "version $(field Version), not $version"
for library in libgtk-3-0 libwebkit2gtk-4.1-0 libsoup-3.0-0 libyaml-0-2 zlib1g libbrotli1 libc6; do
  field Depends | grep -Eq "(^|, )$library( |,|$)" || failed "Depends lacks $library: $(field Depends)"
done
[ "$(field Recommends)" = fonts-noto-cjk ] || failed "Recommends is \"$(field Recommends)\""
echo "package check: passed ($deb)"
