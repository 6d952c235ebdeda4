#!/bin/sh
# Installs the build into an empty prefix and runs the main job from there: the installed
# host program finds the installed plug-in and shows the report window.
set -eu
build=$1
prefix=$(mktemp -d)
work=$(mktemp -d)
trap 'rm -rf "$prefix" "$work"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in lib/libfin081.so include/fin081.h bin/fin081; do
  [ -f "$prefix/$f" ] || { echo "FAIL: $f not installed"; ls -R "$prefix"; exit 1; }
done
export FIN081_SETTINGS="$work/installation.ini"
"$prefix/bin/fin081" sample --scale tiny --db "sqlite:$work/sample" >/dev/null
out=$("$prefix/bin/fin081" run --db "sqlite:$work/sample" --screenshot "$work/report.png" 2>&1) || {
  echo "FAIL: installed host program: $out"; exit 1; }
printf '%s\n' "$out" | grep -q "$prefix/lib/libfin081.so" || { echo "FAIL: not the installed plug-in: $out"; exit 1; }
[ -s "$work/report.png" ] || { echo "FAIL: no screenshot"; exit 1; }
echo "ok: installed into $prefix and ran the main job from there"
