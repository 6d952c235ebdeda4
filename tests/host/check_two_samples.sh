#!/bin/sh
# Two samples in one PostgreSQL cluster, each with its own settings file: creating the second
# leaves the first one's login working.
set -eu
host=$1
: "${FIN081_PG_ADMIN:?needs the cluster's superuser conninfo}" "${FIN081_PG_PORT:?needs the port}"
work=$(mktemp -d)
suffix=$$
cleanup() {
  for d in a b; do
    psql "$FIN081_PG_ADMIN" -qc "drop database if exists fin081_two_${d}_$suffix with (force)" >/dev/null 2>&1 || true
    psql "$FIN081_PG_ADMIN" -qc "drop role if exists kaldo_app_fin081_two_${d}_$suffix" >/dev/null 2>&1 || true
  done
  rm -rf "$work"
}
trap cleanup EXIT
for d in a b; do
  psql "$FIN081_PG_ADMIN" -qc "create database fin081_two_${d}_$suffix" >/dev/null
  FIN081_SETTINGS="$work/$d.ini" "$host" sample --scale tiny \
    --db "$FIN081_PG_ADMIN dbname=fin081_two_${d}_$suffix" >/dev/null
done
for d in a b; do
  # Over TCP, where the server checks the login's password.
  FIN081_SETTINGS="$work/$d.ini" "$host" run --screenshot "$work/$d.png" \
    --db "host=${FIN081_PG_HOST:-127.0.0.1} port=$FIN081_PG_PORT dbname=fin081_two_${d}_$suffix" >"$work/$d.log" 2>&1 || {
    echo "FAIL: sample $d no longer works:"; cat "$work/$d.log"; exit 1; }
done
echo "ok: both samples of the cluster keep working"
