#!/usr/bin/env bash
# Installs the build folder ($VRX20_BUILD or build/) into a temporary prefix
# and starts the installed program there (offscreen, with a fresh settings
# folder): it must come up and name the installed English language file in
# jazyk.r20. The installed desktop entry must name the installed program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VRX20_BUILD:-$root/build}
tmp=$(mktemp -d "${TMPDIR:-/tmp}/vrx20-install-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix
fail() { echo "check-install: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/vrx20 bin/vrx20-sim bin/vrx20-sim-modem share/vrx20/lang/english.lng share/vrx20/help/help.html \
  share/vrx20/pictures/splash.jpg share/applications/vrx20.desktop share/mime/packages/vrx20.xml \
  share/icons/hicolor/scalable/apps/vrx20.svg lib/udev/rules.d/99-vrx20-ftdi.rules; do
  [ -e "$prefix/$f" ] || fail "$f was not installed"
done
grep -qxF "Exec=\"$prefix/bin/vrx20\" %f" "$prefix/share/applications/vrx20.desktop" ||
  fail "the desktop entry does not name $prefix/bin/vrx20"

# The installed program, run from elsewhere, with the source and build
# folders out of its reach by name: it finds what it ships in its prefix.
mkdir "$tmp/home"
out=$(cd "$tmp" && env -u VRX20_DATA VRX20_HOME="$tmp/home" QT_QPA_PLATFORM=offscreen \
  VRX20_QUIT_WHEN_IDLE=1 VRX20_NO_SPLASH_PAUSE=1 timeout 120 "$prefix/bin/vrx20" 2>"$tmp/stderr") ||
  { cat "$tmp/stderr" >&2; fail "the installed program did not start and end"; }
[ "$out" = idle ] || fail "the installed program said: $out"
[ -f "$tmp/home/jazyk.r20" ] || fail "the installed program wrote no jazyk.r20"
choice=$(cat "$tmp/home/jazyk.r20")
[ "$choice" = "$prefix/share/vrx20/lang/english.lng" ] || fail "jazyk.r20 names '$choice'"
grep -q '^#English' "$choice" || fail "$choice is not the English language file"
echo "check-install: the program installed into a temporary prefix starts and finds its English language file"
