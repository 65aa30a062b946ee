#!/usr/bin/env bash
# Checks the built .deb as a user's machine would get it: unpacked into a scratch root, its
# desktop entry and metainfo validated, lintian run, and the installed program signed in to the
# demo league under Xvfb, with its web module loaded from the unpacked tree.
# Usage: check-package.sh BUILD_DIR (after cpack); run it through tests/run-isolated.sh --xvfb.
set -euo pipefail
build=${1:?usage: check-package.sh BUILD_DIR}
deb=$(ls -t "$build"/rungsmith_*.deb | head -n1)
root=$(mktemp -d "${TMPDIR:-/tmp}/rungsmith-root.XXXXXX")
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$root"
}
trap cleanup EXIT
fail() { echo "check-package: $*" >&2; exit 1; }

dpkg -x "$deb" "$root"
echo "check-package: $deb"
[ -z "$(find "$root" -name '*league*')" ] || fail "the demo league is in the package"

desktop-file-validate "$root/usr/share/applications/rungsmith.desktop"
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml
lintian --fail-on error "$deb" || fail "lintian reports errors"

"$root/usr/bin/rungsmith" --version | grep -qx "rungsmith [0-9.]*" || fail "--version"

# The unpacked tree stands where /usr would: its icons are found through XDG_DATA_DIRS, as an
# installed copy's are through /usr/share.
export XDG_DATA_DIRS="$root/usr/share:${XDG_DATA_DIRS:-/usr/local/share:/usr/share}"
mkdir -p "$XDG_CONFIG_HOME/rungsmith"
log=$(mktemp "${TMPDIR:-/tmp}/rungsmith-league.XXXXXX")
"$build/tools/league/rungsmith-league" --write-settings "$XDG_CONFIG_HOME/rungsmith/rungsmith.conf" >"$log" 2>&1 &
pids+=($!)
for _ in $(seq 200); do grep -qx ready "$log" && break; sleep 0.05; done
grep -qx ready "$log" || fail "the demo league did not start"

# Started as the menu would, by the desktop entry's Exec line, with the unpacked bin on PATH.
entry="$root/usr/share/applications/rungsmith.desktop"
read -r -a command <<<"$(sed -n 's/^Exec=//p' "$entry")"
PATH="$root/usr/bin:$PATH" "${command[@]}" &
app=$!
pids+=($app)
login=""
for _ in $(seq 300); do
  login=$(xdotool search --onlyvisible --name '^Zorvik Rungsmith v3.2 Login$' 2>/dev/null | head -n1) || true
  [ -n "$login" ] && break
  sleep 0.1
done
[ -n "$login" ] || fail "no login dialog"
[ "$(readlink "/proc/$app/exe")" = "$root/usr/bin/rungsmith" ] || fail "the entry started another program"
wmclass=$(sed -n 's/^StartupWMClass=//p' "$entry")
# Read whole, never piped to grep -q: a reader that stops early kills xprop with SIGPIPE, and
# pipefail takes that for a failure. Waited for, as every other state, against a deadline.
wait_for_property() {
  local value=""
  for _ in $(seq 100); do
    value=$(xprop -id "$login" "$1" 2>/dev/null) || true
    # The second argument is a pattern.
    case "$value" in $2) return 0 ;; esac
    sleep 0.1
  done
  return 1
}
wait_for_property WM_CLASS "*\"$wmclass\"" || fail "WM_CLASS is not $wmclass"
wait_for_property _NET_WM_ICON '*Icon (64 x 64)*' || fail "the themed icon is not used"

xdotool windowactivate --sync "$login"
xdotool type --delay 30 alice
xdotool key Tab
xdotool type --delay 30 wonderland
xdotool key Tab
xdotool type --delay 30 demo
xdotool key Return
# Signed in, the main window shows the title page through the web module.
module=""
for _ in $(seq 600); do
  module=$(grep -o '/[^ ]*librungsmith_web\.so' "/proc/$app/maps" 2>/dev/null | head -n1) || true
  [ -n "$module" ] && break
  sleep 0.1
done
[ -n "$module" ] || fail "the web module was not loaded"
case "$module" in "$root"/*) ;; *) fail "the web module came from $module, not the package" ;; esac
for _ in $(seq 300); do grep -q 'fr_title.php' "$log" && break; sleep 0.1; done
grep -q 'fr_title.php' "$log" || fail "the title page was not asked for"
echo "check-package: installed program signed in, web module from the package"
