#!/usr/bin/env bash
# SQLite's own counters for one run of the report's main or synthetic query on the SQLite sample
# that FIN081_SETTINGS names, with the bench parameters (every company, 2023-2024, pending and
# compensated, base date 2024-12-31, numeric order): page cache hits and misses, virtual machine
# steps, sorts, bytes read() and the run time, from the sqlite3 shell's `.stats on` (the rows
# are printed and dropped). The schema
# files are attached and sized as the library attaches them; PRAGMA settings given after the
# query's name are applied to every schema after that (`mmap_size = 0` reads them as before the
# memory map).
# Usage (from the repository's root): bash bench/sqlite_query_stats.sh main|synthetic ["PRAGMA SETTING" ...]
# The login's passwords go to the shell on its standard input, never on a command line.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
which=${1:?main|synthetic}
shift
settings=${FIN081_SETTINGS:?FIN081_SETTINGS names the sample settings}
value() { sed -n "s/^$1=//p" "$settings" | head -1 | sed 's/^"\(.*\)"$/\1/'; }
dir=$(value server)
case "$which" in
main) text=$root/reports/advance_tracking/sql/Q_Relatorio.sqlite.sql ;;
synthetic) text=$root/reports/advance_tracking/sql/Q_RelatorioSintetico.sqlite.sql ;;
*) echo "main or synthetic" >&2; exit 2 ;;
esac
quote() { printf "'%s'" "$(printf '%s' "$1" | sed "s/'/''/g")"; }
schemas="KALDO KALDO_FIN KALDO_MAT KALDO_FIS KALDO_GER KALDO_VEN"
{
  echo ".bail on"
  echo ".load $(value server_functions) fin081_sample_functions_init"
  for s in $schemas; do echo "ATTACH $(quote "$dir/$s.db") AS $s;"; done
  for s in $schemas; do echo "PRAGMA $s.cache_size = -16384; PRAGMA $s.mmap_size = 1073741824;"; done
  for setting in "$@"; do for s in $schemas; do echo "PRAGMA $s.$setting;"; done; done
  echo ".output /dev/null"
  echo "SELECT \"KALDO.LOGON\"($(quote "$(value user)"), $(quote "$(value password)"));"
  echo "SELECT \"KALDO.SET_ROLE\"('KALDO_USER', $(quote "$(value role_password)"));"
  echo ".parameter init"
  for p in CODIGO_EMPRESA CODIGO_FORNECEDOR EMPENHO FILTRA_REDE; do echo ".parameter set :$p 0.0"; done
  echo ".parameter set :DATA_INICIAL \"'2023-01-01'\""
  echo ".parameter set :DATA_FINAL \"'2024-12-31'\""
  echo ".parameter set :DATA_BASE \"'2024-12-31'\""
  echo ".parameter set :PENDENTE \"'S'\""
  echo ".parameter set :COMPENSADO \"'S'\""
  echo ".output stdout"
  echo ".stats on"
  echo ".timer on"
  # The numeric order, as the report's default: the alphabetical section goes.
  sed 's#/\*ORDEM_ALFABETICA(I)\*/.*/\*ORDEM_ALFABETICA(F)\*/##' "$text"
} | sqlite3 "$dir/main.db" 2>&1 | grep -E "^(Page cache (hits|misses)|Sort Operations|Virtual Machine Steps|Bytes received by read|Run Time|Error|Parse error)" || true
