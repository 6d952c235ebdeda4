#!/usr/bin/env bash
# What the PostgreSQL server does with the documents query: EXPLAIN (ANALYZE, SUMMARY) of the
# checked-in texts prepared as the library prepares them (generic plans, after six runs), for
# one title and for the titles one read-ahead statement holds; then every advance title of the
# sample sent from psql one statement a title and 50 a statement.
# Usage (from the repository's root): bash bench/documents_explain.sh "ADMIN-CONNINFO dbname=DB" LOGIN
#   LOGIN: the sample's application login (user= in its settings file).
set -euo pipefail
conn=${1:?a superuser libpq connection string naming the sample database}
login=${2:?the sample application login}
sql=src/reports/advance_tracking/sql
work=$(mktemp -d /tmp/fin081-explain.XXXXXX)
trap 'rm -rf "$work"' EXIT

# The text with the run's values in place of the parameters other than the key(s): $1.
prepare() { # NAME FILE KEYPARAM
  python3 - "$1" "$2" "$3" <<'PY'
import re, sys
name, path, key = sys.argv[1:]
text = open(path).read()
values = {'CODIGO_EMPRESA': "0", 'EMPENHO': "0", 'FILTRA_REDE': "0", 'CODIGO_FORNECEDOR': "0",
          'DATA_BASE': "DATE '2024-12-31'", 'DATA_INICIAL': "DATE '2023-01-01'",
          'DATA_FINAL': "DATE '2024-12-31'", 'PENDENTE': "'S'", 'COMPENSADO': "'S'", key: "$1"}
for k, v in values.items():
    text = re.sub(':' + k + r'\b', v, text)
print(f"PREPARE {name}(text) AS {text};")
PY
}
psql "$conn" -Atc "select sequencial_titulo_pagar from kaldo_fin.titulo_pagar where origem = 'A' order by 1" >"$work/keys"
session="set session authorization $login; set role kaldo_user;"
one=$(sed -n 100p "$work/keys")
many=$(sed -n 100,149p "$work/keys" | paste -sd,)
{
  echo "$session"
  prepare one "$sql/Q_SubRelatorio.postgresql.sql" CHAVE
  prepare ahead "$sql/documents_ahead.postgresql.sql" CHAVES
  for _ in 1 2 3 4 5 6; do echo "EXECUTE one('$one'); EXECUTE ahead('$many');"; done
  echo "EXPLAIN (ANALYZE, SUMMARY) EXECUTE one('$one');"
  echo "EXPLAIN (ANALYZE, SUMMARY) EXECUTE ahead('$many');"
} >"$work/explain.sql"
psql "$conn" -q -At -v ON_ERROR_STOP=1 -f "$work/explain.sql" |
  awk '/Planning Time|Execution Time/ { n++; print (n <= 2 ? "one title:  " : "50 titles:  ") $0 }'

{ echo "$session"; prepare one "$sql/Q_SubRelatorio.postgresql.sql" CHAVE; sed "s/.*/EXECUTE one('&');/" "$work/keys"; } >"$work/each.sql"
{ echo "$session"; prepare ahead "$sql/documents_ahead.postgresql.sql" CHAVES
  paste -sd, "$work/keys" | tr , '\n' | awk 'NR % 50 == 1 { if (l) print "EXECUTE ahead(\x27" l "\x27);"; l = $0; next } { l = l "," $0 } END { print "EXECUTE ahead(\x27" l "\x27);" }'
} >"$work/ahead.sql"
for run in each ahead; do
  start=$(date +%s.%N)
  rows=$(psql "$conn" -q -At -v ON_ERROR_STOP=1 -f "$work/$run.sql" | wc -l)
  printf '%-6s %s titles, %s rows, %.2f s\n' "$run" "$(wc -l <"$work/keys")" "$rows" "$(echo "$(date +%s.%N) - $start" | bc)"
done
