#!/bin/sh
# What a whole report run writes in the host's PostgreSQL database: the window through the
# plug-in and an unattended run of each form with every output leave every table of the host's schemas as
# it was, over TCP as a login of its own.
set -eu
. "$(dirname "$0")/scratch_pg.sh"
host=$1
: "${FIN081_PG_ADMIN:?needs the cluster's superuser conninfo}" "${FIN081_PG_PORT:?needs the port}"
work=$(mktemp -d)
db=fin081_wr_$$
cleanup() {
  scratch_pg_drop "$db"
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }
export FIN081_SETTINGS="$work/settings.ini"
scratch_pg_create "$db"
"$host" sample --scale tiny --db "$FIN081_PG_ADMIN dbname=$db" >/dev/null 2>&1

# One line per table: its name, its row count and a digest of its rows in a fixed order.
checksums() {
  for table in $(psql "$FIN081_PG_ADMIN dbname=$db" -Atc "select table_schema || '.' || table_name
      from information_schema.tables where table_schema like 'kaldo%' and table_type = 'BASE TABLE'
      order by 1"); do
    psql "$FIN081_PG_ADMIN dbname=$db" -Atc \
      "select '$table', count(*), md5(coalesce(string_agg(t::text, E'\n' order by t::text), '')) from $table t"
  done
}
checksums >"$work/before.txt"
url="host=${FIN081_PG_HOST:-127.0.0.1} port=$FIN081_PG_PORT dbname=$db"
"$host" run --db "$url" --screenshot "$work/window.png" >"$work/run.log" 2>&1 || fail "run: $(cat "$work/run.log")"
"$host" report --db "$url" --from 2024-01-01 --to 2024-03-31 --base 2024-03-31 --advances both --company 0 \
  --csv "$work/main.csv" --documents-csv "$work/docs.csv" --pdf "$work/report.pdf" --xlsx "$work/report.xlsx" \
  >"$work/report.log" 2>&1 || fail "report: $(cat "$work/report.log")"
"$host" report --db "$url" --form sintetico --from 2024-01-01 --to 2024-03-31 --base 2024-03-31 --advances both \
  --company 0 --csv "$work/synthetic.csv" --pdf "$work/synthetic.pdf" --xlsx "$work/synthetic.xlsx" \
  >"$work/synthetic.log" 2>&1 || fail "synthetic report: $(cat "$work/synthetic.log")"
checksums >"$work/after.txt"
[ "$(wc -l <"$work/before.txt")" -gt 25 ] || fail "too few tables read: $(wc -l <"$work/before.txt")"
diff "$work/before.txt" "$work/after.txt" || fail "the run changed the tables above"
echo "ok: a whole run leaves the host's tables as they were"
