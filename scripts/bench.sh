#!/usr/bin/env bash
# Runs the benchmarks: each figure beside its floor, in interleaved pairs after a warm-up, with a
# met or missed line per goal. Writes the table to bench/RESULTS.md. Exits 0 whatever the figures:
# a benchmark is not a test.
# With row names after the build folder (launch, signin, pages, accessibility, league) runs only those
# and prints them without writing the table.
set -euo pipefail
build=${1:?usage: bench.sh BUILD_DIR [launch|signin|pages|accessibility|league]...}
shift
rows=" ${*:-launch signin pages accessibility league} "
here=$(cd "$(dirname "$0")/.." && pwd)
export PAIRS=${PAIRS:-9}

# The memory benchmark compares with chromium; only the benchmarks need it.
if ! command -v chromium >/dev/null; then
  if [ "$(id -u)" -eq 0 ]; then apt-get install -y --no-install-recommends chromium >/dev/null || true
  else sudo apt-get install -y --no-install-recommends chromium >/dev/null || true; fi
fi

tmp=$(mktemp -d)
xvfb=
cleanup() { [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; wait 2>/dev/null; rm -rf "$tmp"; }
trap cleanup EXIT

# On a bare X server, so each window maps straight onto the root.
exec 3>"$tmp/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$tmp/display")" QT_QPA_PLATFORM=xcb
export HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data"
export XDG_CACHE_HOME="$tmp/cache" DBUS_SESSION_BUS_ADDRESS="unix:path=$tmp/none"
export XDG_RUNTIME_DIR="$tmp/runtime" QT_LOGGING_RULES="qt.webenginecontext.info=false"
mkdir -p "$HOME" && mkdir -m 0700 "$XDG_RUNTIME_DIR"
[ "$(id -u)" -eq 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1
unset QTWEBENGINE_CHROMIUM_FLAGS

# Launch -> dialog: the program and the bare dialog alternate who goes first.
launch() { "$build/bench/launch_watch" "$1" "$2"; }
launch_pairs() {
  launch "Floor Dialog" "$build/bench/floor_dialog" >/dev/null
  launch "Zorvik Rungsmith v3.2 Login" "$build/src/rungsmith" >/dev/null
  for i in $(seq "$PAIRS"); do
    if [ $((i % 2)) -eq 0 ]; then
      f=$(launch "Floor Dialog" "$build/bench/floor_dialog")
      o=$(launch "Zorvik Rungsmith v3.2 Login" "$build/src/rungsmith")
    else
      o=$(launch "Zorvik Rungsmith v3.2 Login" "$build/src/rungsmith")
      f=$(launch "Floor Dialog" "$build/bench/floor_dialog")
    fi
    echo "$o $f"
  done >"$tmp/launch"
  col() { awk "{ print $1 }" "$tmp/launch" | sort -g | tr '\n' ' '; }
  awk -v o="$(col '$1')" -v f="$(col '$2')" -v r="$(col '$1 / $2')" '
    function mid(s, a, n) { n = split(s, a, " "); return a[int((n + 1) / 2)] }
    function lo(s, a) { split(s, a, " "); return a[1] }
    function hi(s, a, n) { n = split(s, a, " "); return a[n] }
    BEGIN {
      n = split(r, all, " ")
      printf "launch -> login dialog on screen: %.1f ms (%.1f-%.1f); bare two-field dialog %.1f ms (%.1f-%.1f); ratio %.2f (%.2f-%.2f over %d pairs); goal at most 1.15: %s\n",
        mid(o), lo(o), hi(o), mid(f), lo(f), hi(f), mid(r), lo(r), hi(r), n, mid(r) <= 1.15 ? "met" : "missed"
    }'
}

{
  echo "medians of $PAIRS interleaved pairs after a warm-up; ranges in brackets; $(nproc) cores; $(date -u '+%Y-%m-%d %H:%M UTC')"
  case "$rows" in *" launch "*) launch_pairs ;; esac
  case "$rows" in *" signin "*) "$here/tests/run-isolated.sh" --keyring "$build/bench/bench_signin" ;; esac
  case "$rows" in *" pages "*) "$build/bench/bench_pages" ;; esac
  case "$rows" in *" accessibility "*) "$build/bench/bench_pages" --accessibility ;; esac
  case "$rows" in *" league "*) "$here/scripts/bench-league.sh" "$build" ;; esac
} | tee "$tmp/results.txt"
[ "$#" -gt 0 ] && exit 0

# The findings written by hand below the figures stay.
findings=$(sed -n '/^## Findings/,$p' "$here/bench/RESULTS.md" 2>/dev/null || true)

{
  echo "# Benchmark results"
  echo
  echo "Written by \`./dev.sh bench\` ($(nproc) cores, $(date -u '+%Y-%m-%d')). Every figure is the median"
  echo "of $PAIRS pairs run in alternating order after a warm-up, beside its floor from the same run;"
  echo "the ratio is the median of the per-pair ratios, with their range."
  echo
  echo '```'
  cat "$tmp/results.txt"
  echo '```'
  if [ -n "$findings" ]; then
    echo
    echo "$findings"
  fi
} >"$here/bench/RESULTS.md"
exit 0
