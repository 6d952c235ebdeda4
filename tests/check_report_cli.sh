#!/bin/sh
# The unattended report on a tiny SQLite sample: files written whole, refusals as a message on
# stderr with a non-zero exit and nothing written (an existing file left as it was).
set -eu
host=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export FIN081_SETTINGS="$work/settings.ini"
"$host" sample --scale tiny --db "sqlite:$work/db" >/dev/null
quarter="--from 2024-01-01 --to 2024-03-31 --base 2024-03-31"
fail() { echo "FAIL: $*"; exit 1; }

# shellcheck disable=SC2086
"$host" report $quarter --advances both --company 0 --csv "$work/main.csv" --documents-csv "$work/docs.csv" \
  2>"$work/err" || fail "the report did not run: $(cat "$work/err")"
head -1 "$work/main.csv" | grep -qx 'DESCRICAO_FORNECEDOR,QUEBRA_FORNECEDOR,RAZAO_FORNECEDOR,RAZAO_SOCIAL_EMPRESA,CONTA_CONTABIL,DATA_INICIAL,DATA_FINAL,DATA_BASE,CODIGO_EMPRESA,CODIGO_FORNECEDOR,RAZAO_SOCIAL,CHAVE,NUMERO_TITULO,DATA,VALOR_ADIANTAMENTO,T_COMPENSADO,T_RESARCIDO,TOTAL_COMPENSADO,TOTAL_RESARCIDO' ||
  fail "main header: $(head -1 "$work/main.csv")"
[ "$(wc -l <"$work/main.csv")" -eq 16 ] || fail "main rows: $(wc -l <"$work/main.csv")"
[ "$(wc -l <"$work/docs.csv")" -eq 23 ] || fail "document rows: $(wc -l <"$work/docs.csv")"
# The session's company (1) and pending advances by default.
"$host" report $quarter --csv "$work/default.csv" 2>/dev/null || fail "defaults did not run"
[ "$(cut -d, -f9 "$work/default.csv" | sort -u | tr '\n' ' ')" = "1 CODIGO_EMPRESA " ] ||
  fail "default company: $(cut -d, -f9 "$work/default.csv" | sort -u)"

# The layouts as PDF, alone or with the CSV: the analytic form's two pages, the synthetic one's.
# shellcheck disable=SC2086
"$host" report $quarter --advances both --company 0 --pdf "$work/a.pdf" --png "$work/a.png" 2>"$work/err" ||
  fail "the analytic PDF was not written: $(cat "$work/err")"
[ "$(pdfinfo "$work/a.pdf" | awk '/^Pages:/ {print $2}')" = 2 ] || fail "analytic pages"
pdftotext "$work/a.pdf" - | grep -q "TOTAL" || fail "no grand total in the analytic PDF"
[ -s "$work/a.png" ] || fail "no picture of the first page"
# shellcheck disable=SC2086
"$host" report $quarter --form sintetico --pdf "$work/s.pdf" --csv "$work/s.csv" 2>"$work/err" ||
  fail "the synthetic PDF was not written: $(cat "$work/err")"
pdftotext "$work/s.pdf" - | grep -q "100,00 %" || fail "no 100,00 % in the synthetic PDF"
[ -s "$work/s.csv" ] || fail "no CSV beside the PDF"
if "$host" report $quarter 2>"$work/err"; then fail "ran without an output"; fi
grep -qF "choose an output" "$work/err" || fail "no output: said '$(cat "$work/err")'"

echo keep >"$work/old.pdf"
# shellcheck disable=SC2086
if "$host" report $quarter --commitment 20 --pdf "$work/old.pdf" 2>"$work/err"; then fail "accepted a refused commitment"; fi
[ "$(cat "$work/old.pdf")" = keep ] || fail "a refused run changed the PDF"
[ -z "$(find "$work" -name '*.pdf.*')" ] || fail "a refused run left a temporary PDF"

echo keep >"$work/old.csv"
refuse() {
  message=$1; shift
  if "$host" report "$@" --csv "$work/old.csv" --documents-csv "$work/new.csv" 2>"$work/err"; then
    fail "accepted: $*"
  fi
  grep -qF "$message" "$work/err" || fail "$*: said '$(cat "$work/err")', not '$message'"
  [ "$(cat "$work/old.csv")" = keep ] || fail "$*: the existing file was changed"
  [ ! -e "$work/new.csv" ] || fail "$*: a file was left behind"
  [ -z "$(find "$work" -name '*.csv.*')" ] || fail "$*: a temporary file was left behind"
}
refuse "A data inicial não pode ser maior que a final!" --from 2024-02-01 --to 2024-01-31
refuse "Empenho inexistente!!" --commitment 99
refuse "Empenho Desativado!!" --commitment 20
refuse "Empenho não ativado para Financeiro!!" --commitment 30
refuse "Empresa 4 não permitida" --company 4
refuse "is not a date" --base 2024-02-30
refuse "is not a code" --supplier -3
refuse "is not one of" --advances some
refuse "belong to the analytic form" --form sintetico
echo "ok: the unattended report writes whole files (CSV, PDF) and refuses as the window does"
