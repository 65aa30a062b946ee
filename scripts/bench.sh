#!/usr/bin/env bash
# Runs the benchmarks; each figure is printed beside a floor measured in the same run.
set -euo pipefail
build=${1:?usage: bench.sh BUILD_DIR}
here=$(cd "$(dirname "$0")/.." && pwd)
runs=${RUNS:-9}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

launch_bench() {
  # On a bare X server, so each window maps straight onto the root.
  tmp=$(mktemp -d)
  exec 3>"$tmp/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.05; done
  export DISPLAY=":$(head -n1 "$tmp/display")" QT_QPA_PLATFORM=xcb
  export HOME="$tmp" XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data" DBUS_SESSION_BUS_ADDRESS="unix:path=$tmp/none"
  [ "$(id -u)" -eq 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1
  floor=$(for _ in $(seq "$runs"); do "$build/bench/launch_watch" "Floor Dialog" "$build/bench/floor_dialog"; done | median)
  ours=$(for _ in $(seq "$runs"); do "$build/bench/launch_watch" "Zorvik Rungsmith v3.2 Login" "$build/src/rungsmith"; done | median)
  kill $xvfb; wait $xvfb 2>/dev/null || true
  rm -rf "$tmp"
  awk -v o="$ours" -v f="$floor" 'BEGIN { printf "launch -> login dialog on screen: %.1f ms; bare two-field dialog %.1f ms; ratio %.2f (goal: at most 1.5)\n", o, f, o / f }'
}

echo "medians of $runs runs"
launch_bench
"$here/tests/run-isolated.sh" "$build/bench/bench_signin"
