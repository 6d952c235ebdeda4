#!/bin/sh
# The host program says clearly why it cannot start and exits non-zero.
set -u
host=$1
fail=0
expect() { # expected-text command...
  text=$1; shift
  out=$("$@" 2>&1); rc=$?
  if [ $rc -eq 0 ] || ! printf '%s' "$out" | grep -qF -- "$text"; then
    echo "FAIL: $* -> rc=$rc: $out"; fail=1; return 1
  else
    echo "ok: $text (rc=$rc)"
  fi
}
with_settings() ( # file command...
  FIN081_SETTINGS=$1
  shift
  "$@"
)
export FIN081_SETTINGS=$(mktemp -d)/installation.ini
shot="--screenshot=$(dirname "$FIN081_SETTINGS")/report.png"
expect "No host database configured" "$host" run "$shot"
dir=$(mktemp -d)
"$host" sample --scale tiny --db "sqlite:$dir/sample" >/dev/null || { echo "FAIL: sample"; exit 1; }
expect "Sample database not found" "$host" run "$shot" --db sqlite:/nonexistent/fin081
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

# Where no one is logged in (no display, nothing set): the commands that show no window run
# as they are; the window's command says why it cannot open.
headless() (
  unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
  "$@"
)
headless "$host" --help >"$dir/help.txt" 2>&1 && grep -q -- "--db" "$dir/help.txt" ||
  { echo "FAIL: --help without a display: $(cat "$dir/help.txt")"; fail=1; }
with_settings "$dir/headless.ini" headless "$host" sample --scale tiny --db "sqlite:$dir/headless" >"$dir/out" 2>&1 ||
  { echo "FAIL: sample without a display: $(cat "$dir/out")"; fail=1; }
headless "$host" report --csv "$dir/headless.csv" >"$dir/out" 2>&1 && [ -s "$dir/headless.csv" ] ||
  { echo "FAIL: report without a display: $(cat "$dir/out")"; fail=1; }
headless expect "Pass --screenshot FILE" "$host" run || fail=1

# A settings file that cannot serve is named, with what is wrong with it.
settings() { # file expected-text
  with_settings "$1" expect "$2" "$host" report --csv "$dir/settings.csv" || fail=1
}
settings "$dir/none.ini" "the installation settings file $dir/none.ini does not exist"
: >"$dir/empty.ini"; chmod 600 "$dir/empty.ini"
settings "$dir/empty.ini" "The installation settings file $dir/empty.ini holds no settings"
grep -v '^password=' "$FIN081_SETTINGS" >"$dir/cut.ini"; chmod 600 "$dir/cut.ini"
settings "$dir/cut.ini" "The installation settings file $dir/cut.ini lacks database/password"
head -c 3000 /bin/sh >"$dir/binary.ini"; chmod 600 "$dir/binary.ini"
settings "$dir/binary.ini" "The installation settings file $dir/binary.ini holds no settings"
printf '[database\ndriver=SQLITE\n' >"$dir/broken.ini"; chmod 600 "$dir/broken.ini"
settings "$dir/broken.ini" "The installation settings file $dir/broken.ini is not an INI file"
mkdir "$dir/folder.ini"
settings "$dir/folder.ini" "The installation settings file $dir/folder.ini is a folder, not a file"
sed 's/^driver=.*/driver=ORACLE9/' "$FIN081_SETTINGS" >"$dir/driver.ini"; chmod 600 "$dir/driver.ini"
settings "$dir/driver.ini" "The installation settings file $dir/driver.ini names an unknown database driver 'ORACLE9'"
[ ! -e "$dir/settings.csv" ] || { echo "FAIL: a report was written without usable settings"; fail=1; }

# --replace replaces only a sample this program made: never an unrelated database by the
# sample's file names, nor files a killed build left.
mkdir "$dir/foreign"
/usr/bin/python3 -c 'import sqlite3, sys; c = sqlite3.connect(sys.argv[1]); c.execute("create table mine (x)"); c.commit()' \
  "$dir/foreign/main.db"
sum=$(cksum <"$dir/foreign/main.db")
with_settings "$dir/foreign.ini" expect "The file $dir/foreign/main.db is not part of a sample database" \
  "$host" sample --scale tiny --replace --db "sqlite:$dir/foreign" || fail=1
[ "$(cksum <"$dir/foreign/main.db")" = "$sum" ] || { echo "FAIL: an unrelated main.db was replaced"; fail=1; }
mkdir "$dir/text"; echo mine >"$dir/text/KALDO_FIN.db"
with_settings "$dir/text.ini" expect "The file $dir/text/KALDO_FIN.db is not part of a sample database" \
  "$host" sample --scale tiny --db "sqlite:$dir/text" || fail=1
[ "$(cat "$dir/text/KALDO_FIN.db")" = mine ] && [ ! -e "$dir/text/main.db" ] ||
  { echo "FAIL: an unrelated schema file was replaced"; fail=1; }

# Killed while it builds the new sample, --replace leaves the old one whole.
"$host" sample --scale bench --replace --db "sqlite:$dir/sample" >"$dir/replace.log" 2>&1 &
pid=$!
while ! grep -q "Creating the bench sample" "$dir/replace.log" && kill -0 $pid 2>/dev/null; do sleep 0.05; done
kill -9 $pid 2>/dev/null
wait $pid 2>/dev/null
[ -z "$(find "$dir/sample" -maxdepth 1 -name '*.db' -size 0)" ] || { echo "FAIL: empty files after the kill"; fail=1; }
"$host" report --from 2024-01-01 --to 2024-03-31 --base 2024-03-31 --advances both --company 0 \
  --csv "$dir/after-kill.csv" >"$dir/out" 2>&1 && [ "$(wc -l <"$dir/after-kill.csv")" -eq 16 ] ||
  { echo "FAIL: the old sample did not survive the killed --replace: $(cat "$dir/out")"; fail=1; }
rm -rf "$dir" "$(dirname "$FIN081_SETTINGS")"
exit $fail
