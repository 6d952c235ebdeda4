#!/usr/bin/env bash
# Installs what is missing, builds in developer mode (tests, benchmarks, -Werror, ASan and
# UBSan) and runs the whole test suite on SQLite and on a throwaway PostgreSQL cluster that
# lives as long as this script.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

build=${FIN081_BUILD_DIR:-build-test}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFIN081_DEVELOPER_MODE=ON >/dev/null
cmake --build "$build" -j"$(nproc)"

pgdir=$(mktemp -d /tmp/fin081-pg.XXXXXX)
runtime=$(mktemp -d /tmp/fin081-runtime.XXXXXX)
chmod 700 "$runtime"
trap 'bash scripts/pg-cluster.sh stop "$pgdir"; rm -rf "$runtime"' EXIT
while IFS= read -r line; do export "$line"; done < <(FIN081_PG_PORT=${FIN081_PG_PORT:-54330} bash scripts/pg-cluster.sh start "$pgdir")

export XDG_RUNTIME_DIR=$runtime QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:detect_odr_violation=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
status=0
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" "$@" || status=$?

# The fuzz targets in a tree of their own (clang, libFuzzer): each over its corpus, then
# fuzzing for a few seconds (tests/fuzz/README.md).
fuzz=${FIN081_FUZZ_BUILD_DIR:-build-fuzz}
cmake -S . -B "$fuzz" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DFIN081_FUZZ=ON >/dev/null
cmake --build "$fuzz" -j"$(nproc)" --target fin081_fuzz
ctest --test-dir "$fuzz" --output-on-failure -j"$(nproc)" "$@" || status=$?
exit $status
