#!/usr/bin/env bash
# The analytic report of one sample on two backends in one run: ROUNDS alternating runs of
# `fin081 report` to PDF (with the CSV and documents CSV) on each; prints every time, the best
# of each and their ratio, and checks that both backends wrote the same CSV files.
# Usage (from the repository's root):
#   bash bench/backends_side_by_side.sh BUILD SQLITE-SETTINGS POSTGRESQL-SETTINGS [ROUNDS]
set -euo pipefail
build=$1 sqlite=$2 postgresql=$3 rounds=${4:-3}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
work=$(mktemp -d /tmp/fin081-side.XXXXXX)
trap 'rm -rf "$work"' EXIT

run() { # NAME SETTINGS
  local start end
  start=$(date +%s.%N)
  FIN081_SETTINGS=$2 "$build/fin081" report --form analitico --company 0 --advances both \
    --from 2023-01-01 --to 2024-12-31 --base 2024-12-31 \
    --pdf "$work/$1.pdf" --csv "$work/$1.csv" --documents-csv "$work/$1-docs.csv" 2>"$work/$1.log" ||
    { cat "$work/$1.log" >&2; exit 1; }
  end=$(date +%s.%N)
  echo "$end - $start" | bc
}
best_sqlite=999999 best_postgresql=999999
for round in $(seq "$rounds"); do
  s=$(run sqlite "$sqlite")
  p=$(run postgresql "$postgresql")
  printf 'round %d: SQLite %6.2f s  PostgreSQL %6.2f s  (load %s)\n' "$round" "$s" "$p" "$(cut -d' ' -f1 /proc/loadavg)"
  best_sqlite=$(echo "if ($s < $best_sqlite) $s else $best_sqlite" | bc)
  best_postgresql=$(echo "if ($p < $best_postgresql) $p else $best_postgresql" | bc)
done
cmp "$work/sqlite.csv" "$work/postgresql.csv"
cmp "$work/sqlite-docs.csv" "$work/postgresql-docs.csv"
printf 'best: SQLite %.2f s, PostgreSQL %.2f s, %.2f x; the CSV files of both are the same\n' \
  "$best_sqlite" "$best_postgresql" "$(echo "$best_postgresql / $best_sqlite" | bc -l)"
