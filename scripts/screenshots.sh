#!/usr/bin/env bash
# Takes the README's screenshots against the demo league: the login dialog, the main window
# on the standings, and the main window with the title page and the tourney panel. Run through tests/run-isolated.sh --xvfb, which
# gives a private X server with a window manager.
# Usage: screenshots.sh BUILD_DIR OUT_DIR
set -euo pipefail
build=${1:?usage: screenshots.sh BUILD_DIR OUT_DIR}
out=${2:?usage: screenshots.sh BUILD_DIR OUT_DIR}
mkdir -p "$out"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap cleanup EXIT
fail() { echo "screenshots: $*" >&2; exit 1; }

conf="$XDG_CONFIG_HOME/rungsmith/rungsmith.conf"
mkdir -p "$(dirname "$conf")"
log="$XDG_CONFIG_HOME/league.log"
"$build/tools/league/rungsmith-league" --write-settings "$conf" >"$log" 2>&1 &
pids+=($!)
for _ in $(seq 200); do grep -qx ready "$log" && break; sleep 0.05; done
grep -qx ready "$log" || fail "the demo league did not start"
# A main window of 720 by 540 pixels near the top-left corner.
printf '[Settings]\nMainLeft=600\nMainTop=600\nMainWidth=10800\nMainHeight=8100\n' >>"$conf"

window() {
  local id=""
  for _ in $(seq 300); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1) || true
    [ -n "$id" ] && { echo "$id"; return; }
    sleep 0.1
  done
  fail "no window named $1"
}
# The window with its frame, in few colours so the file stays small.
shoot() {
  import -frame -window "$1" -strip -colors 128 "$2"
  echo "screenshots: $2"
}

"$build/src/rungsmith" &
pids+=($!)
login=$(window '^Zorvik Rungsmith v3.2 Login$')
xdotool windowactivate --sync "$login"
xdotool type --delay 30 alice
xdotool key Tab
xdotool type --delay 30 wonderland
xdotool key Tab
xdotool type --delay 30 demo
sleep 0.5
shoot "$login" "$out/login.png"
xdotool key Return

main=$(window '^Zorvik Rungsmith v3.2 - Zorvik')
for _ in $(seq 300); do grep -q 'fr_title.php' "$log" && break; sleep 0.1; done
xdotool windowactivate --sync "$main"
# Standings, Check Standings: the Top Fifty.
xdotool key F8
standings=$(window '^Choose Type$')
xdotool windowactivate --sync "$standings"
xdotool key Return
for _ in $(seq 300); do grep -q 'leader.cgi' "$log" && break; sleep 0.1; done
sleep 3
shoot "$main" "$out/league-standings.png"
# Main Page, then the tourney panel over it.
xdotool windowactivate --sync "$main"
xdotool key F3
sleep 1
xdotool key F12
tourney=$(window '^Enter Tourney #$')
xdotool windowactivate --sync "$tourney"
xdotool type --delay 30 17
xdotool key Return
# The panel shows at once; give the title page time to draw, as nothing tells when it has.
sleep 3
shoot "$main" "$out/main-window.png"
