#!/usr/bin/env bash
# A throwaway PostgreSQL 15 cluster for the tests: data under /tmp, unix socket and
# loopback only, run as the postgres user.
#   pg-cluster.sh start DIR   starts it and prints the environment the tests read
#   pg-cluster.sh stop DIR    stops it and removes DIR
# A start that fails says why on stderr and exits non-zero. FIN081_PG_BIN names the server's
# programs' folder (the newest installed one by default).
set -euo pipefail
cmd=${1:?start|stop}
dir=${2:?cluster folder}
bin=${FIN081_PG_BIN:-$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)}
port=${FIN081_PG_PORT:-54329}

# fail WHY [LOG...]: the reason and the logs' last lines on stderr, then exit 1.
fail() {
  echo "pg-cluster.sh: $1" >&2
  shift
  for log in "$@"; do [ -f "$log" ] && tail -n 20 "$log" | sed "s|^|  $(basename "$log"): |" >&2; done
  exit 1
}

as_pg() { if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi; }

case "$cmd" in
start)
  [ -x "${bin:-/none}/initdb" ] || fail "no PostgreSQL server programs (initdb) under ${bin:-/usr/lib/postgresql/*/bin}"
  rm -rf "$dir"; mkdir -p "$dir/data" "$dir/socket"
  if [ "$(id -u)" = 0 ]; then chown -R postgres:postgres "$dir"; fi
  as_pg "$bin/initdb" -D "$dir/data" -U postgres --auth-local=trust --auth-host=scram-sha-256 \
    -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 || fail "initdb failed" "$dir/initdb.log"
  as_pg "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 \
    -o "-p $port -k $dir/socket -c listen_addresses=127.0.0.1 -c fsync=off -c full_page_writes=off" start \
    >"$dir/pg_ctl.log" 2>&1 || fail "the server did not start on port $port" "$dir/pg_ctl.log" "$dir/server.log"
  echo "FIN081_PG_ADMIN=host=$dir/socket port=$port user=postgres dbname=postgres"
  echo "FIN081_PG_HOST=127.0.0.1"
  echo "FIN081_PG_PORT=$port"
  ;;
stop)
  if [ -d "$dir/data" ]; then as_pg "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true; fi
  rm -rf "$dir"
  ;;
*) echo "usage: $0 start|stop DIR" >&2; exit 2 ;;
esac
