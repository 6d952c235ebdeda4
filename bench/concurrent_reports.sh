#!/usr/bin/env bash
# Many users on one server: N unattended analytic reports of the sample that FIN081_SETTINGS
# names (a PostgreSQL sample: `fin081 sample --scale bench --db postgresql://...`) at once.
# Checks that every run completes with the output of a lone run (CSV, documents CSV and the
# PDF's text, the printing time aside) and that the server's client sessions are back to
# where they were; prints the lone time, the time of the N together and the throughput.
# Usage (from the repository's root): bash bench/concurrent_reports.sh BUILD [N]
#   FIN081_PG_ADMIN: a libpq connection string of a superuser, to count the sessions.
set -euo pipefail
build=$1
n=${2:-8}
fin081=$build/fin081
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
: "${FIN081_PG_ADMIN:?a superuser connection string, to count the sessions on the server}"
work=$(mktemp -d /tmp/fin081-concurrent.XXXXXX)
trap 'rm -rf "$work"' EXIT

sessions() {
  psql "$FIN081_PG_ADMIN" -Atc \
    "select count(*) from pg_stat_activity where backend_type = 'client backend' and pid <> pg_backend_pid()"
}
report() { # OUT-PREFIX
  "$fin081" report --form analitico --company 0 --advances both --from 2023-01-01 --to 2024-12-31 \
    --base 2024-12-31 --csv "$1.csv" --documents-csv "$1-docs.csv" --pdf "$1.pdf" 2>"$1.log"
}
# The PDF's words, the printing time masked.
text() {
  pdftotext "$1" - | sed -E 's#[0-9]{2}/[0-9]{2}/[0-9]{4} [0-9]{2}:[0-9]{2}(:[0-9]{2})?#<printed>#g'
}
seconds() { date +%s.%N; }

before=$(sessions)
start=$(seconds)
report "$work/lone" || { cat "$work/lone.log" >&2; exit 1; }
lone=$(echo "$(seconds) - $start" | bc)
text "$work/lone.pdf" >"$work/lone.txt"
echo "lone run: $lone s"

start=$(seconds)
pids=()
for i in $(seq 1 "$n"); do
  report "$work/run$i" &
  pids+=($!)
done
failed=0
for i in "${!pids[@]}"; do
  if ! wait "${pids[$i]}"; then
    echo "run $((i + 1)) failed:" >&2
    cat "$work/run$((i + 1)).log" >&2
    failed=1
  fi
done
together=$(echo "$(seconds) - $start" | bc)
[ "$failed" = 0 ] || exit 1

for i in $(seq 1 "$n"); do
  cmp "$work/lone.csv" "$work/run$i.csv"
  cmp "$work/lone-docs.csv" "$work/run$i-docs.csv"
  text "$work/run$i.pdf" | cmp - "$work/lone.txt"
done
after=$(sessions)
echo "$n runs together: $together s, every output identical to the lone run's"
echo "client sessions: $before before, $after after"
[ "$before" = "$after" ] || { echo "the server's sessions did not come back" >&2; exit 1; }
echo "throughput: $(echo "scale=2; $n * $lone / $together" | bc) times one run alone"
