#!/bin/sh
# What a whole report run writes in the host's SQLite database: the window through the plug-in
# (load, DBSync, window, LibExit, unload) and an unattended run of each form with every output leave every
# table of every schema file as it was — the session's hand-off rows are taken back by the
# library that reads them.
set -eu
host=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export FIN081_SETTINGS="$work/settings.ini"
fail() { echo "FAIL: $*"; exit 1; }
"$host" sample --scale tiny --db "sqlite:$work/db" >/dev/null 2>&1

# One line per table: its name, its row count and a digest of its rows in a fixed order.
checksums() {
  /usr/bin/python3 - "$work/db" <<'PY'
import glob, hashlib, os, sqlite3, sys
for path in sorted(glob.glob(os.path.join(sys.argv[1], "*.db"))):
    db = sqlite3.connect("file:%s?mode=ro" % path, uri=True)
    for (table,) in db.execute("select name from sqlite_master where type = 'table' order by name"):
        rows = sorted(repr(r) for r in db.execute('select * from "%s"' % table))
        digest = hashlib.sha256("\n".join(rows).encode()).hexdigest()
        print(os.path.basename(path), table, len(rows), digest)
    db.close()
PY
}
checksums >"$work/before.txt"
"$host" run --screenshot "$work/window.png" >"$work/run.log" 2>&1 || fail "run: $(cat "$work/run.log")"
"$host" report --from 2024-01-01 --to 2024-03-31 --base 2024-03-31 --advances both --company 0 \
  --csv "$work/main.csv" --documents-csv "$work/docs.csv" --pdf "$work/report.pdf" --xlsx "$work/report.xlsx" \
  >"$work/report.log" 2>&1 || fail "report: $(cat "$work/report.log")"
"$host" report --form sintetico --from 2024-01-01 --to 2024-03-31 --base 2024-03-31 --advances both \
  --company 0 --csv "$work/synthetic.csv" --pdf "$work/synthetic.pdf" --xlsx "$work/synthetic.xlsx" \
  >"$work/synthetic.log" 2>&1 || fail "synthetic report: $(cat "$work/synthetic.log")"
checksums >"$work/after.txt"
[ "$(wc -l <"$work/before.txt")" -gt 25 ] || fail "too few tables read: $(wc -l <"$work/before.txt")"
diff "$work/before.txt" "$work/after.txt" || fail "the run changed the tables above"
echo "ok: a whole run leaves the host's tables as they were"
