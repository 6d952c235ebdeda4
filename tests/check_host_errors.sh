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
shot="--screenshot=$(dirname "$FIN081_SETTINGS")/report.png"
expect "Sample database not found" "$host" run "$shot" --db sqlite:/nonexistent/fin081
expect "No host database configured" "$host" run "$shot"
dir=$(mktemp -d)
"$host" sample --scale tiny --db "sqlite:$dir/sample" >/dev/null || { echo "FAIL: sample"; exit 1; }
expect "already exists at $dir/sample; pass --replace" "$host" sample --scale tiny --db "sqlite:$dir/sample"
"$host" sample --scale tiny --replace --db "sqlite:$dir/sample" >/dev/null || { echo "FAIL: --replace"; fail=1; }
expect "belong to the sample at $dir/sample" "$host" sample --scale tiny --db "sqlite:$dir/second"
[ -f "$dir/second/main.db" ] && { echo "FAIL: a second sample took over the settings"; fail=1; }
expect "Cannot load the library" "$host" run "$shot" --library /nonexistent/libfin081.so
expect "Unknown scale" "$host" sample --scale huge --db "sqlite:$dir/other"
expect "Unknown kind of database 'mysql'" "$host" sample --scale tiny --db "mysql://root:secret@localhost/x"
expect "use sqlite:PATH" "$host" run "$shot" --db "mysql://root:secret@localhost/x"
if "$host" run "$shot" --db mysql://root:secret@localhost/x 2>&1 | grep -q secret; then echo "FAIL: password shown"; fail=1; fi
QT_QPA_PLATFORM=offscreen expect "Pass --screenshot FILE" "$host" run --db "sqlite:$dir/sample"
rm -rf "$dir" "$(dirname "$FIN081_SETTINGS")"
exit $fail
