#!/usr/bin/env bash
# Opens Rungsmith against the demo league on 127.0.0.1, with its own settings and data folders,
# so the user's own ~/.config/rungsmith is left alone.
set -euo pipefail

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "rungsmith: no display to open a window on; run this from a desktop session, or under xvfb-run." >&2
  exit 1
fi
[ "${1:-}" = --check-display ] && exit 0
build=${1:?usage: run-demo.sh BUILD_DIR}
if [ "$(id -u)" -eq 0 ]; then
  echo "rungsmith: running as root, so the web engine's sandbox is turned off for this run." >&2
  export QTWEBENGINE_DISABLE_SANDBOX=1
fi

demo="$build/demo"
mkdir -p "$demo/config/rungsmith" "$demo/data"
chmod 700 "$demo" "$demo/data"
log="$demo/league.log"
: >"$log"

# The league's state stays in league.sqlite from run to run; --fresh starts it over.
"$build/tools/league/rungsmith-league" --db "$demo/league.sqlite" \
  --write-settings "$demo/config/rungsmith/rungsmith.conf" >"$log" 2>&1 &
league=$!
trap 'kill $league 2>/dev/null; wait $league 2>/dev/null || true' EXIT

for _ in $(seq 200); do
  grep -qx ready "$log" && break
  kill -0 $league 2>/dev/null || { echo "rungsmith: the demo league did not start:" >&2; cat "$log" >&2; exit 1; }
  sleep 0.05
done
grep -qx ready "$log" || { echo "rungsmith: the demo league did not get ready" >&2; exit 1; }

echo "Demo league on 127.0.0.1 (requests logged in $log)."
echo "Sign in with ladder name alice, password wonderland, ladder code demo (or chess)."
echo "The league's state is kept in $demo/league.sqlite; delete it to start over."
echo "(A second ./dev.sh run is refused while this one holds that file.)"
XDG_CONFIG_HOME="$demo/config" XDG_DATA_HOME="$demo/data" "$build/src/rungsmith"
