#!/bin/sh
# The host program says clearly why it cannot start and exits non-zero.
set -u
host=$1
fail=0
expect() { # expected-text command...
  text=$1; shift
  out=$("$@" 2>&1); rc=$?
  if [ $rc -eq 0 ] || ! printf '%s' "$out" | grep -q "$text"; then
    echo "FAIL: $* -> rc=$rc: $out"; fail=1
  else
    echo "ok: $text (rc=$rc)"
  fi
}
export FIN081_SETTINGS=$(mktemp -d)/installation.ini
expect "Sample database not found" "$host" run --db sqlite:/nonexistent/fin081
expect "No host database configured" "$host" run
dir=$(mktemp -d)
"$host" sample --scale tiny --db "sqlite:$dir/sample" >/dev/null || { echo "FAIL: sample"; exit 1; }
expect "Cannot load the library" "$host" run --library /nonexistent/libfin081.so
expect "Unknown scale" "$host" sample --scale huge --db "sqlite:$dir/other"
rm -rf "$dir" "$(dirname "$FIN081_SETTINGS")"
exit $fail
