#!/usr/bin/env bash
# Runs one test with HOME and the XDG folders in a fresh temporary folder, headless.
# --xvfb: on a private X server with a window manager, for tests that need real key events.
# --keyring: inside a private session bus with an unlocked secret store.
# --wayland: on a private headless weston, through Qt's own Wayland platform; where weston cannot
# start, the test runs offscreen with RUNGSMITH_WAYLAND_MISSING saying why, and must skip.
# --atspi: inside a private session bus whose accessibility bus says a screen reader is on; where
# it cannot start, RUNGSMITH_ATSPI_MISSING says why, and the test must skip.
set -u
xvfb=0 keyring=0 wayland=0 atspi=0
while [ $# -gt 0 ]; do
  case "$1" in
    --xvfb) xvfb=1; shift ;;
    --wayland) wayland=1; shift ;;
    --keyring) keyring=1; shift ;;
    --atspi) atspi=1; shift ;;
    *) break ;;
  esac
done

tmp=$(mktemp -d "${TMPDIR:-/tmp}/rungsmith-test.XXXXXX")
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

export HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data"
export XDG_CACHE_HOME="$tmp/cache" XDG_RUNTIME_DIR="$tmp/runtime" XDG_STATE_HOME="$tmp/state"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME"
mkdir -m 0700 -p "$XDG_RUNTIME_DIR"
# The web engine's sandbox refuses to run as root.
[ "$(id -u)" -eq 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1
export QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu --disable-background-networking --no-first-run"
# No session bus unless asked for: the secret store then answers "none" at once.
export DBUS_SESSION_BUS_ADDRESS="unix:path=$tmp/no-session-bus"

if [ "$xvfb" -eq 1 ]; then
  exec 3>"$tmp/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$tmp/xvfb.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.05; done
  [ -s "$tmp/display" ] || { echo "run-isolated: Xvfb did not start"; cat "$tmp/xvfb.log"; exit 1; }
  export DISPLAY=":$(head -n1 "$tmp/display")"
  export QT_QPA_PLATFORM=xcb
  openbox --sm-disable --startup "touch $tmp/wm-ready" >"$tmp/openbox.log" 2>&1 &
  pids+=($!)
  # openbox runs its start-up command once it manages windows; one mapped earlier may stay
  # unframed.
  for _ in $(seq 200); do [ -e "$tmp/wm-ready" ] && break; sleep 0.05; done
elif [ "$wayland" -eq 1 ]; then
  unset DISPLAY
  socket="rungsmith-$$"
  missing=""
  if ! command -v weston >/dev/null; then
    missing="weston is not installed (Debian package weston)"
  else
    weston --backend=headless-backend.so --socket="$socket" --width=1280 --height=1024 \
      --idle-time=0 --no-config >"$tmp/weston.log" 2>&1 &
    weston=$!
    pids+=($weston)
    for _ in $(seq 200); do
      [ -S "$XDG_RUNTIME_DIR/$socket" ] || ! kill -0 "$weston" 2>/dev/null && break
      sleep 0.05
    done
    [ -S "$XDG_RUNTIME_DIR/$socket" ] \
      || missing="weston did not start: $(tail -n3 "$tmp/weston.log" | tr '\n' ' ')"
  fi
  if [ -z "$missing" ]; then
    export QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY="$socket"
    # Headless weston has no seat, and Qt 6.4's Wayland text input then crashes on a text box.
    export QT_IM_MODULE=none
  else
    export QT_QPA_PLATFORM=offscreen RUNGSMITH_WAYLAND_MISSING="$missing"
    unset WAYLAND_DISPLAY
  fi
else
  export QT_QPA_PLATFORM=offscreen
  unset DISPLAY WAYLAND_DISPLAY
fi

if [ "$atspi" -eq 1 ]; then
  launcher=/usr/libexec/at-spi-bus-launcher
  missing=""
  if ! command -v dbus-daemon >/dev/null || ! command -v dbus-send >/dev/null; then
    missing="dbus-daemon or dbus-send is missing (Debian packages dbus-daemon, dbus-bin)"
  elif [ ! -x "$launcher" ]; then
    missing="at-spi-bus-launcher is not installed (Debian package at-spi2-core)"
  else
    exec 4>"$tmp/bus"
    dbus-daemon --session --nofork --nopidfile --print-address=4 >"$tmp/dbus.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do [ -s "$tmp/bus" ] && break; sleep 0.05; done
    if [ -s "$tmp/bus" ]; then
      export DBUS_SESSION_BUS_ADDRESS="$(head -n1 "$tmp/bus")"
      "$launcher" --launch-immediately >"$tmp/atspi.log" 2>&1 &
      pids+=($!)
      # What a screen reader does as it starts.
      for _ in $(seq 100); do
        dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
          org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q "boolean true" \
          && dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
            org.freedesktop.DBus.Properties.Set string:org.a11y.Status \
            string:ScreenReaderEnabled variant:boolean:true >/dev/null 2>&1 && break
        sleep 0.05
      done
      dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
        org.freedesktop.DBus.Properties.Get string:org.a11y.Status string:ScreenReaderEnabled \
        2>/dev/null | grep -q "boolean true" \
        || missing="the accessibility bus did not start: $(tail -n3 "$tmp/atspi.log" | tr '\n' ' ')"
    else
      missing="the session bus did not start: $(tail -n3 "$tmp/dbus.log" | tr '\n' ' ')"
    fi
  fi
  [ -n "$missing" ] && export RUNGSMITH_ATSPI_MISSING="$missing"
fi

if [ "$keyring" -eq 1 ]; then
  dbus-run-session -- bash -c '
    printf "test" | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1
    "$@"' keyring "$@"
  exit $?
fi
"$@"
