# Sourced by the check scripts: a throwaway database of the test cluster (FIN081_PG_ADMIN) and
# the login `fin081 sample` makes for it.
scratch_pg_create() { psql "$FIN081_PG_ADMIN" -qc "create database $1" >/dev/null; }
scratch_pg_drop() {
  psql "$FIN081_PG_ADMIN" -qc "drop database if exists $1 with (force)" >/dev/null 2>&1 || true
  psql "$FIN081_PG_ADMIN" -qc "drop role if exists kaldo_app_$1" >/dev/null 2>&1 || true
}
