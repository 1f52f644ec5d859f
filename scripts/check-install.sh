#!/usr/bin/env bash
# Installs the build folder ($VRX20_BUILD or build/) into a temporary prefix
# and starts the installed program there (offscreen, with a fresh settings
# folder): it must come up and name the installed English language file in
# jazyk.r20. The installed desktop entry must name the installed program and
# pass desktop-file-validate (where installed), the manual pages and the
# package's documents must be there, and the udev rule must be read before
# the seat's rules. Every program the install takes is one that
# scripts/run.sh builds, and the build makes the Debian package (checked by
# lintian where installed).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VRX20_BUILD:-$root/build}
tmp=$(mktemp -d "${TMPDIR:-/tmp}/vrx20-install-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix
fail() { echo "check-install: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
rule=lib/udev/rules.d/70-vrx20-ftdi.rules
for f in bin/vrx20 bin/vrx20-sim bin/vrx20-sim-modem share/vrx20/lang/english.lng share/vrx20/help/help.html \
  share/vrx20/pictures/splash.jpg share/applications/vrx20.desktop share/mime/packages/vrx20.xml \
  share/icons/hicolor/scalable/apps/vrx20.svg "$rule" share/man/man1/vrx20.1.gz share/man/man1/vrx20-sim.1.gz \
  share/man/man1/vrx20-sim-modem.1.gz share/doc/vrx20/copyright share/doc/vrx20/changelog.gz; do
  [ -e "$prefix/$f" ] || fail "$f was not installed"
done
entry=$prefix/share/applications/vrx20.desktop
grep -qxF "Exec=\"$prefix/bin/vrx20\" %f" "$entry" || fail "the desktop entry does not name $prefix/bin/vrx20"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$entry" || fail "desktop-file-validate refuses the installed desktop entry"
fi
for page in "$prefix"/share/man/man1/*.1.gz; do
  zcat "$page" | head -n1 | grep -q '^\.TH ' || fail "$page is no manual page"
done

# udev applies the seat's access (the uaccess tag) in 73-seat-late.rules:
# only a rule read before it (a lower number) gives the user at the seat the
# monitor's USB bridge.
rules=("$prefix"/lib/udev/rules.d/*.rules)
[ ${#rules[@]} -eq 1 ] || fail "udev rules installed: ${rules[*]}"
number=$(basename "${rules[0]}" | sed -n 's/^\([0-9][0-9]\)-.*/\1/p')
[ -n "$number" ] && [ "$number" -lt 73 ] || fail "the udev rule $(basename "${rules[0]}") is read after 73-seat-late.rules"
grep -q 'TAG+="uaccess"' "${rules[0]}" || fail "the udev rule does not tag the bridge for the seat"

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

# The README's promise: after the run command, `cmake --install` and
# `cpack -G DEB` work. The run command builds the target `programs`; every
# program the install takes from the build folder must be one that target
# builds (the build folder's own install script and ninja's graph say so,
# without a second build).
# The build's install script and the scripts it includes (not those of other
# build folders inside it, such as the fuzzers').
installed_programs() {
  sed -n 's/.*TYPE EXECUTABLE FILES "\([^"]*\)".*/\1/p' "$1"
  sed -n 's/^ *include("\([^"]*cmake_install.cmake\)").*/\1/p' "$1" | while read -r sub; do installed_programs "$sub"; done
}
grep -q 'VRX20_TARGETS=programs' "$root/scripts/run.sh" || fail "scripts/run.sh does not build the target programs"
built=$(ninja -C "$build" -t query programs | sed -n '/^  input:/,/^  outputs:/p' | sed -n 's/^    //p')
while read -r exe; do
  rel=${exe#"$build"/}
  grep -qxF "$rel" <<<"$built" || fail "the install takes $rel, which scripts/run.sh does not build"
done < <(installed_programs "$build/cmake_install.cmake")
(cd "$build" && cpack -G DEB) >"$tmp/cpack.log" 2>&1 ||
  { tail -n 20 "$tmp/cpack.log" >&2; fail "the build makes no Debian package"; }
deb=$(ls -t "$build"/vrx20_*.deb | head -n1)
contents=$(dpkg-deb -c "$deb")
for f in ./usr/bin/vrx20 ./usr/bin/vrx20-sim ./usr/bin/vrx20-sim-modem "./usr/$rule" \
  ./usr/share/doc/vrx20/copyright ./usr/share/doc/vrx20/changelog.gz ./usr/share/man/man1/vrx20.1.gz; do
  grep -q " $f\$" <<<"$contents" || fail "the package lacks $f"
done
if command -v lintian >/dev/null; then
  lintian --fail-on error "$deb" || fail "lintian finds errors in $(basename "$deb")"
fi
echo "check-install: what scripts/run.sh builds installs, and the build makes the Debian package $(basename "$deb")"
