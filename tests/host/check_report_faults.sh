#!/bin/sh
# The unattended report when the database fails while the main query runs, on the tiny
# sample: sqlite, another writer holds the titles' file locked; postgresql, the session's
# server process is terminated, or the statement runs into a timeout set on the server. Each time the run exits non-zero with the
# database's message and leaves no file (an existing one as it was); the next run, once the
# database is free again, writes the whole report.
# The timing is made: a lock another connection holds makes the main query wait (the
# statements before it read no titles), and a watcher terminates the session it sees waiting.
set -eu
. "$(dirname "$0")/scratch_pg.sh"
host=$1
backend=$2
work=$(mktemp -d)
db=fin081_rf_$$
pg() { psql "$FIN081_PG_ADMIN dbname=$db" -XAtqc "$1"; }
locker=
cleanup() {
  [ -n "$locker" ] && kill "$locker" 2>/dev/null || true
  if [ "$backend" = postgresql ]; then
    scratch_pg_drop "$db"
  fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }
export FIN081_SETTINGS="$work/settings.ini"
if [ "$backend" = sqlite ]; then
  "$host" sample --scale tiny --db "sqlite:$work/db" >/dev/null
else
  : "${FIN081_PG_ADMIN:?needs the cluster's superuser conninfo}"
  scratch_pg_create "$db"
  "$host" sample --scale tiny --db "$FIN081_PG_ADMIN dbname=$db" >/dev/null
fi

# Another connection holds the titles for itself until released. SQLite: the moment comes from
# the host itself. A reader holds the main schema, so the host's first write there (its session
# hand-off, before the library runs any query) waits for it; once another connection sees the
# host holding that write, the titles' file is taken and the reader lets the host go on, so the
# first statement over titles, the main query, waits for the lock and gives up.
lock() {
  rm -f "$work/ready" "$work/locked" "$work/release"
  if [ "$backend" = sqlite ]; then
    /usr/bin/python3 - "$work/db" "$work" <<'PY' &
import os, sqlite3, sys, time
folder, work = sys.argv[1], sys.argv[2]
def connect(name):
    return sqlite3.connect(os.path.join(folder, name), isolation_level=None, timeout=0)
reader, probe, titles = connect("KALDO.db"), connect("KALDO.db"), connect("KALDO_FIN.db")
reader.execute("BEGIN")
reader.execute("SELECT count(*) FROM sqlite_master").fetchall()  # a read lock on the file
open(os.path.join(work, "ready"), "w").close()
for _ in range(1000):
    try:
        probe.execute("BEGIN IMMEDIATE")
        probe.execute("ROLLBACK")
        time.sleep(0.005)
    except sqlite3.OperationalError:  # the host is writing
        break
titles.execute("BEGIN EXCLUSIVE")
open(os.path.join(work, "locked"), "w").close()
reader.execute("ROLLBACK")
for _ in range(600):
    if os.path.exists(os.path.join(work, "release")):
        break
    time.sleep(0.05)
titles.execute("ROLLBACK")
PY
    locker=$!
    for _ in $(seq 200); do [ -e "$work/ready" ] && return; sleep 0.05; done
  else
    PGAPPNAME=fin081_faults_locker psql "$FIN081_PG_ADMIN dbname=$db" -Xqc \
      "BEGIN; LOCK TABLE kaldo_fin.titulo_pagar IN ACCESS EXCLUSIVE MODE; SELECT pg_sleep(60)" \
      >/dev/null 2>&1 &
    locker=$!
    for _ in $(seq 200); do
      [ "$(pg "select count(*) from pg_stat_activity where application_name = 'fin081_faults_locker'
               and wait_event = 'PgSleep'")" = 1 ] && return
      sleep 0.05
    done
  fi
  fail "the lock was not taken"
}
unlock() {
  if [ "$backend" = sqlite ]; then
    touch "$work/release"
  else
    pg "select pg_terminate_backend(pid) from pg_stat_activity where application_name = 'fin081_faults_locker'" \
      >/dev/null
  fi
  wait "$locker" 2>/dev/null || true
  locker=
}
# Terminates the report's session once it waits for the lock; prints what it was running.
terminator() {
  for _ in $(seq 400); do
    running=$(pg "select query from pg_stat_activity where usename = 'kaldo_app_$db' and wait_event_type = 'Lock'")
    if [ -n "$running" ]; then
      pg "select pg_terminate_backend(pid) from pg_stat_activity
           where usename = 'kaldo_app_$db' and wait_event_type = 'Lock'" >/dev/null
      printf '%s\n' "$running" >"$work/terminated"
      return
    fi
    sleep 0.02
  done
}

quarter="--from 2024-01-01 --to 2024-03-31 --base 2024-03-31 --advances both --company 0"
echo keep >"$work/old.pdf"
# shellcheck disable=SC2086
report() { "$host" report $quarter --pdf "$work/old.pdf" --csv "$work/new.csv" --xlsx "$work/new.xlsx" 2>"$work/err"; }

# One failing run under a fault; $1: what its error says.
failing() {
  if report; then fail "$2: the run succeeded"; fi
  grep -qF "$1" "$work/err" || fail "$2: said '$(cat "$work/err")', not '$1'"
  [ "$(cat "$work/old.pdf")" = keep ] || fail "$2: the existing PDF was changed"
  [ ! -e "$work/new.csv" ] && [ ! -e "$work/new.xlsx" ] || fail "$2: a file was left behind"
  [ -z "$(find "$work" -maxdepth 1 -name '.*' -o -maxdepth 1 -name '*.part' -o -maxdepth 1 -name '*.pdf.*' -o \
    -maxdepth 1 -name '*.csv.*')" ] || fail "$2: a temporary file was left behind: $(ls -a "$work")"
}

if [ "$backend" = sqlite ]; then
  lock
  failing "was not written: database is locked" "locked"
  [ -e "$work/locked" ] || fail "the titles were never locked"
  unlock
else
  lock
  terminator &
  watcher=$!
  failing "terminating connection due to administrator command" "terminated"
  wait "$watcher"
  grep -qF "PRG7879 2" "$work/terminated" || fail "terminated while running '$(cat "$work/terminated")'"
  unlock
  pg "alter role kaldo_app_$db set statement_timeout = '1s'" >/dev/null
  lock
  failing "canceling statement due to statement timeout" "statement timeout"
  unlock
  pg "alter role kaldo_app_$db reset statement_timeout" >/dev/null
fi

# The database free again: the whole report, with the figures of the layouts' test.
report || fail "the run after the fault failed: $(cat "$work/err")"
[ "$(pdfinfo "$work/old.pdf" | awk '/^Pages:/ {print $2}')" = 2 ] || fail "the PDF has not the report's two pages"
pdftotext -layout "$work/old.pdf" - | tr -s ' ' | grep -qF "TOTAL 83.804,25 25.662,40 6.492,25 51.649,60" ||
  fail "no grand total in the PDF"
[ "$(wc -l <"$work/new.csv")" -eq 16 ] || fail "main rows: $(wc -l <"$work/new.csv")"
[ -s "$work/new.xlsx" ] || fail "no workbook"
echo "ok: a $backend fault ends the unattended run with its message and no file; the next run is whole"
