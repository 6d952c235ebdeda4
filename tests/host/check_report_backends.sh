#!/bin/sh
# The demo sample on SQLite and on PostgreSQL gives the same report, byte for byte: the main
# query's rows, every title's documents and the synthetic form.
set -eu
. "$(dirname "$0")/scratch_pg.sh"
host=$1
: "${FIN081_PG_ADMIN:?needs the cluster's superuser conninfo}"
work=$(mktemp -d)
db=fin081_be_$$
cleanup() {
  scratch_pg_drop "$db"
  rm -rf "$work"
}
trap cleanup EXIT
scratch_pg_create "$db"
FIN081_SETTINGS="$work/sqlite.ini" "$host" sample --scale demo --db "sqlite:$work/sqlite" >/dev/null
FIN081_SETTINGS="$work/pg.ini" "$host" sample --scale demo --db "$FIN081_PG_ADMIN dbname=$db" >/dev/null
for backend in sqlite pg; do
  export FIN081_SETTINGS="$work/$backend.ini"
  "$host" report --company 0 --advances both --from 2024-01-01 --to 2024-12-31 --base 2024-12-31 \
    --csv "$work/$backend-main.csv" --documents-csv "$work/$backend-docs.csv" 2>/dev/null
  "$host" report --company 0 --advances pending --from 2024-01-01 --to 2024-12-31 --base 2024-06-30 \
    --order alphabetic --form sintetico --csv "$work/$backend-synthetic.csv" 2>/dev/null
done
for f in main docs synthetic; do
  lines=$(wc -l <"$work/sqlite-$f.csv")
  [ "$lines" -gt 10 ] || { echo "FAIL: $f has only $lines lines"; exit 1; }
  cmp "$work/sqlite-$f.csv" "$work/pg-$f.csv" || { diff "$work/sqlite-$f.csv" "$work/pg-$f.csv" | head; exit 1; }
done
echo "ok: the demo sample's reports are identical on both backends"
