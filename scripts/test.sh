#!/usr/bin/env bash
# Installs what is missing, builds the preset dev (tests, -Werror, ASan and UBSan; no
# benchmarks) and runs the whole test suite on SQLite and on a throwaway PostgreSQL cluster
# that lives as long as this script, then the fuzz targets in the preset fuzz.
# A cluster that does not start fails the run: the PostgreSQL tests are never skipped here.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

build=${FIN081_BUILD_DIR:-build-dev}
cmake --preset dev -B "$build" >/dev/null
cmake --build "$build" -j"$(nproc)"

pgdir=$(mktemp -d /tmp/fin081-pg.XXXXXX)
runtime=$(mktemp -d /tmp/fin081-runtime.XXXXXX)
chmod 700 "$runtime"
trap 'bash scripts/pg-cluster.sh stop "$pgdir"; rm -rf "$runtime"' EXIT
# Read whole before use: a process substitution's failure would go unnoticed.
if ! pgenv=$(FIN081_PG_PORT=${FIN081_PG_PORT:-54330} bash scripts/pg-cluster.sh start "$pgdir"); then
  echo "FAIL: the PostgreSQL test cluster did not start (above); no test was run" >&2
  exit 1
fi
while IFS= read -r line; do export "$line"; done <<<"$pgenv"
: "${FIN081_PG_ADMIN:?the PostgreSQL test cluster printed no FIN081_PG_ADMIN}"
# A test whose backend cannot be reached fails instead of skipping (tests/support/TestBackend.h).
export CI=true

export XDG_RUNTIME_DIR=$runtime QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:detect_odr_violation=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
status=0
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" "$@" || status=$?

# The fuzz targets in a tree of their own (clang, libFuzzer): each over its corpus, then
# fuzzing for a few seconds (tests/fuzz/README.md).
fuzz=${FIN081_FUZZ_BUILD_DIR:-build-fuzz}
cmake --preset fuzz -B "$fuzz" >/dev/null
cmake --build "$fuzz" -j"$(nproc)" --target fin081_fuzz
ctest --test-dir "$fuzz" --output-on-failure -j"$(nproc)" "$@" || status=$?
exit $status
