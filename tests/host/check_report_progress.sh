#!/bin/sh
# The unattended report on a tiny SQLite sample: its progress on stderr (on a terminal one line
# rewritten in place; in a log one summary line) and the analytic PDF's outline, read back
# with qpdf: the suppliers, closed, their titles beneath, each opening its page.
set -eu
host=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export FIN081_SETTINGS="$work/settings.ini"
"$host" sample --scale tiny --db "sqlite:$work/db" >/dev/null
args="--from 2024-01-01 --to 2024-03-31 --base 2024-03-31 --advances both --company 0"
fail() { echo "FAIL: $*"; exit 1; }

# stderr a file: one line, at the end.
# shellcheck disable=SC2086
"$host" report $args --pdf "$work/a.pdf" --csv "$work/a.csv" 2>"$work/log" || fail "the report failed: $(cat "$work/log")"
[ "$(wc -l <"$work/log")" -eq 1 ] || fail "the log holds more than the summary: $(cat "$work/log")"
grep -Eqx 'Report: 15 titles, 2 pages in [0-9]+:[0-5][0-9]' "$work/log" || fail "summary: $(cat "$work/log")"

# stderr a terminal (script gives the run one): carriage returns rewrite one line, which ends
# with the whole count and a single line end; no summary.
script -qec "\"$host\" report $args --pdf \"$work/b.pdf\"" /dev/null >"$work/tty" </dev/null ||
  fail "the report failed on a terminal: $(cat "$work/tty")"
[ "$(tr -cd '\n' <"$work/tty" | wc -c)" -eq 1 ] || fail "more than one line: $(cat -A "$work/tty")"
tr '\r' '\n' <"$work/tty" | grep -q '^Report: [0-9]* of 15 titles, 1 pages, ' ||
  fail "no line for the first page: $(cat -A "$work/tty")"
tr '\r' '\n' <"$work/tty" | grep '^Report' | tail -1 | grep -Eqx 'Report: 15 of 15 titles, 2 pages, [0-9]+:[0-5][0-9].\[K' ||
  fail "the last state: $(cat -A "$work/tty")"
if grep -q 'titles, 2 pages in' "$work/tty"; then fail "a summary on the terminal: $(cat -A "$work/tty")"; fi

# The outline.
qpdf --json --json-key=outlines "$work/a.pdf" >"$work/outline.json" || fail "qpdf cannot read the PDF"
/usr/bin/python3 - "$work/outline.json" >"$work/outline" <<'PY'
import json, sys
def walk(items, level):
    for item in items:
        state = "closed" if item["kids"] and not item["open"] else ""
        print(("  " * level + "%s -> p. %d %s" % (item["title"], item["destpageposfrom1"], state)).rstrip())
        walk(item["kids"], level + 1)
walk(json.load(open(sys.argv[1]))["outlines"], 0)
PY
cat >"$work/expected" <<'TXT'
101 - Cooperativa Agroindustrial Vale do Iguaçu -> p. 1 closed
  AD-1001 - 10/01/2024 -> p. 1
  AD-1006 - 10/02/2024 -> p. 1
  AD-1019 - 15/03/2024 -> p. 1
102 - Cooperativa Agroindustrial Vale do Iguaçu - Toledo -> p. 1 closed
  AD-1004 - 01/02/2024 -> p. 1
103 - Metalúrgica Campos Gerais Ltda. -> p. 1 closed
  AD-1002 - 15/01/2024 -> p. 1
  AD-1005 - 05/02/2024 -> p. 1
  AD-1021 - 20/03/2024 -> p. 1
  AD-1022 - 25/03/2024 -> p. 1
104 - Transportes Rodosserra Ltda. -> p. 2 closed
  AD-1003 - 20/01/2024 -> p. 2
  AD-1018 - 12/03/2024 -> p. 2
105 - Atlântico Importação e Comércio Exterior Ltda. -> p. 2 closed
  IM-1010 - 18/01/2024 -> p. 2
  IM-1011 - 02/02/2024 -> p. 2
  IM-1012 - 21/02/2024 -> p. 2
106 - João Carlos Ferreira -> p. 2 closed
  AD-1016 - 05/03/2024 -> p. 2
TXT
diff "$work/expected" "$work/outline" || fail "the analytic PDF's outline"
qpdf --check "$work/a.pdf" >/dev/null || fail "qpdf finds the PDF damaged: $(qpdf --check "$work/a.pdf" 2>&1 | tail -3)"
pdftotext "$work/a.pdf" - | grep -q "Transportes Rodosserra" || fail "no supplier text in the PDF"
echo "ok"
