#!/bin/sh
# Runs a command on a real X server of its own (Xvfb) with a window manager (openbox), as a
# user's desktop would show the program, then takes both down.
#   with_display.sh COMMAND [ARGS...]
# To watch a journey instead, see docs/journeys.md.
set -eu
runtime=$(mktemp -d /tmp/fin081-display.XXXXXX)
chmod 700 "$runtime"
display=""
# The first free display number from 90 on; Xvfb refuses a number in use.
for n in $(seq 90 140); do
  [ -e "/tmp/.X$n-lock" ] && continue
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >"$runtime/xvfb.log" 2>&1 &
  xvfb=$!
  for _ in $(seq 1 50); do
    if xdpyinfo -display ":$n" >/dev/null 2>&1; then display=":$n"; break; fi
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.1
  done
  [ -n "$display" ] && break
  kill "$xvfb" 2>/dev/null || true
done
if [ -z "$display" ]; then
  echo "with_display: no X server could be started" >&2; cat "$runtime/xvfb.log" >&2; exit 1
fi
export DISPLAY="$display" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$runtime"
HOME="$runtime" openbox --sm-disable >"$runtime/openbox.log" 2>&1 &
wm=$!
# openbox takes the screen's window manager selection when it is ready.
for _ in $(seq 1 50); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
status=0
"$@" || status=$?
kill "$wm" "$xvfb" 2>/dev/null || true
wait 2>/dev/null || true
rm -rf "$runtime"
exit $status
