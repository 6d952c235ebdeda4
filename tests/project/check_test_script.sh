#!/bin/sh
# scripts/test.sh fails, running no test, when the PostgreSQL test cluster does not start,
# and hands the cluster to the tests when it does (which then fail rather than skip without
# it). Run with stand-ins for the package tools, cmake, ctest and the server's programs, so
# that nothing is installed, built or started.
set -eu
root=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin" "$work/pg"
standin() { printf '#!/bin/sh\n%s\n' "$2" >"$1"; chmod 755 "$1"; }
standin "$work/bin/dpkg-query" 'echo "install ok installed"'
standin "$work/bin/cmake" 'echo "cmake $*" >>"$STANDIN_LOG"'
standin "$work/bin/ctest" 'echo "ctest $* admin=${FIN081_PG_ADMIN:-} ci=${CI:-}" >>"$STANDIN_LOG"'
standin "$work/bin/runuser" 'while [ "$1" != "--" ]; do shift; done; shift; exec "$@"'
standin "$work/pg/initdb" '[ "$STANDIN_FAIL" != initdb ] || { echo "initdb: stand-in refuses"; exit 1; }'
standin "$work/pg/pg_ctl" 'case "$*" in *start*) [ "$STANDIN_FAIL" != pg_ctl ] || { echo "pg_ctl: stand-in refuses"; exit 1; };; esac'
chmod 755 "$work"

status=0
# run WHAT-FAILS: runs the script; its exit status in $rc, its stderr in $work/err.
run() {
  : >"$work/log"
  rc=0
  env -u FIN081_PG_ADMIN -u FIN081_PG_HOST -u FIN081_PG_PORT -u CI -u FIN081_BUILD_DIR -u FIN081_FUZZ_BUILD_DIR \
    PATH="$work/bin:$PATH" FIN081_PG_BIN="$work/pg" STANDIN_LOG="$work/log" STANDIN_FAIL="$1" \
    bash "$root/scripts/test.sh" >"$work/out" 2>"$work/err" || rc=$?
}
bad() { echo "FAIL: $*"; sed 's/^/  stderr: /' "$work/err"; status=1; }

for failing in initdb pg_ctl; do
  run "$failing"
  [ "$rc" -ne 0 ] || bad "$failing failing: test.sh exited 0"
  grep -q "did not start" "$work/err" || bad "$failing failing: no word that the cluster did not start"
  grep -q "$failing: stand-in refuses" "$work/err" || bad "$failing failing: its log is not shown"
  if grep -q '^ctest' "$work/log"; then bad "$failing failing: tests ran: $(cat "$work/log")"; fi
done

run none
[ "$rc" -eq 0 ] || bad "cluster started: test.sh exited $rc"
[ "$(grep -c '^ctest' "$work/log")" -eq 2 ] || bad "cluster started: not both test runs: $(cat "$work/log")"
grep '^ctest' "$work/log" | head -1 | grep -q 'admin=host=/tmp/fin081-pg\..* ci=true' ||
  bad "cluster started: the tests did not get the cluster: $(cat "$work/log")"
grep -q '^cmake --preset dev' "$work/log" || bad "not configured by the preset dev: $(cat "$work/log")"
grep -q '^cmake --preset fuzz' "$work/log" || bad "not configured by the preset fuzz: $(cat "$work/log")"

[ "$status" -eq 0 ] && echo "ok: a cluster that does not start fails the run before any test"
exit "$status"
