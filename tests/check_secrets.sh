#!/bin/sh
# The login's and the role's passwords appear nowhere but in the owner-only settings file: not
# in what the programs print, not in the sample database's files, not in any report they write
# (CSV, PDF, picture, workbook), not in the error of a failed login.
set -eu
host=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export FIN081_SETTINGS="$work/settings.ini"
fail() { echo "FAIL: $*"; exit 1; }

"$host" sample --scale tiny --db "sqlite:$work/db" >"$work/sample.log" 2>&1
[ "$(stat -c %a "$FIN081_SETTINGS")" = 600 ] || fail "settings file mode $(stat -c %a "$FIN081_SETTINGS")"
password=$(sed -n 's/^password=//p' "$FIN081_SETTINGS")
role=$(sed -n 's/^role_password=//p' "$FIN081_SETTINGS")
[ ${#password} -ge 12 ] && [ ${#role} -ge 12 ] || fail "no generated passwords in the settings"

"$host" run --screenshot "$work/window.png" >"$work/run.log" 2>&1 || fail "run: $(cat "$work/run.log")"
"$host" report --from 2024-01-01 --to 2024-03-31 --base 2024-03-31 --advances both --company 0 \
  --csv "$work/main.csv" --documents-csv "$work/docs.csv" --pdf "$work/report.pdf" --png "$work/report.png" \
  --xlsx "$work/report.xlsx" >"$work/report.log" 2>&1 || fail "report: $(cat "$work/report.log")"
pdftotext "$work/report.pdf" "$work/report.txt"
/usr/bin/python3 - "$work/report.xlsx" "$work/report.xlsx.txt" <<'PY'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as book, open(sys.argv[2], "wb") as out:
    for name in book.namelist():
        out.write(book.read(name))
PY

# A login refused: the error names the login, never the password tried.
sed "s/^password=.*/password=Wr0ngPassw0rdXyz/" "$FIN081_SETTINGS" >"$work/wrong.ini"
chmod 600 "$work/wrong.ini"
if FIN081_SETTINGS="$work/wrong.ini" "$host" report --csv "$work/refused.csv" >"$work/wrong.log" 2>&1; then
  fail "a wrong password was accepted"
fi
! grep -q "Wr0ngPassw0rdXyz" "$work/wrong.log" || fail "the refused password is in the error: $(cat "$work/wrong.log")"

for secret in "$password" "$role"; do
  found=$(grep -rlaF --exclude=settings.ini --exclude=wrong.ini -e "$secret" "$work" || true)
  [ -z "$found" ] || fail "a password is in: $found"
done
echo "ok: the passwords are in the owner-only settings file and nowhere else"
