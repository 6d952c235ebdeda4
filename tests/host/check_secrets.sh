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

# The sample's files are its owner's alone, as the settings file is.
for file in "$work"/db/*.db; do
  [ "$(stat -c %a "$file")" = 600 ] || fail "$file has mode $(stat -c %a "$file")"
done

# The settings name a library the program loads: a file that others could have written is
# refused before anything is read from it (its library is not there at all); one that others may
# read is used, with a warning.
cases=$work/cases
mkdir "$cases"
sed "s|^server_functions=.*|server_functions=$cases/planted.so|" "$FIN081_SETTINGS" >"$cases/planted.ini"
unsafe() { # file reason
  if FIN081_SETTINGS=$1 "$host" report --csv "$cases/unsafe.csv" >"$cases/unsafe.log" 2>&1; then
    fail "$1 was used"
  fi
  grep -qF "The installation settings file $1 $2" "$cases/unsafe.log" || fail "$1: said $(cat "$cases/unsafe.log")"
  ! grep -q planted "$cases/unsafe.log" || fail "$1 was read: $(cat "$cases/unsafe.log")"
}
for mode in 666 620 602; do
  cp "$cases/planted.ini" "$cases/mode$mode.ini"
  chmod $mode "$cases/mode$mode.ini"
  unsafe "$cases/mode$mode.ini" "may be written by other users than its owner (mode 0$mode)"
done
mkdir -m 777 "$cases/open"
cp "$cases/planted.ini" "$cases/open/settings.ini"
unsafe "$cases/open/settings.ini" "is in a folder that other users may write ($cases/open, mode 0777)"
if [ "$(id -u)" = 0 ]; then
  cp "$cases/planted.ini" "$cases/theirs.ini"
  chown nobody "$cases/theirs.ini"
  unsafe "$cases/theirs.ini" "belongs to another user (uid $(id -u nobody))"
fi
ln -s "$cases/mode666.ini" "$cases/link.ini"
unsafe "$cases/link.ini" "may be written by other users than its owner (mode 0666)"
# A sticky folder such as /tmp lets no one else replace the file.
mkdir -m 1777 "$cases/sticky"
cp "$FIN081_SETTINGS" "$cases/sticky/settings.ini"
FIN081_SETTINGS=$cases/sticky/settings.ini "$host" report --csv "$cases/sticky.csv" >"$cases/sticky.log" 2>&1 ||
  fail "a settings file in a sticky folder: $(cat "$cases/sticky.log")"
cp "$FIN081_SETTINGS" "$cases/readable.ini"
chmod 644 "$cases/readable.ini"
FIN081_SETTINGS=$cases/readable.ini "$host" report --csv "$cases/readable.csv" 2>"$cases/readable.log" ||
  fail "a settings file others may read was refused: $(cat "$cases/readable.log")"
grep -qF "warning: The installation settings file $cases/readable.ini may be read by other users" \
  "$cases/readable.log" || fail "no warning for a readable settings file: $(cat "$cases/readable.log")"
rm -rf "$cases"

# A password in a --db address never comes back in a message, whatever the command makes of it.
for db in 'postgresql://u:Pl4inT3xt%zz@h/x' 'postgresql://u:Pl4inT3xt@[::1:5432/x' \
  'postgres://u@h/x?password=Pl4inT3xt%zz' "host=h password='Pl4inT3xt" 'host=h Pl4inT3xt' \
  'postgresql://u:Pl4inT3xt@127.0.0.1:1/x' 'host=127.0.0.1 port=1 user=u password=Pl4inT3xt dbname=x'; do
  for command in sample run report; do
    set -- --db "$db"
    [ $command = report ] && set -- "$@" --csv "$work/url.csv"
    [ $command = run ] && set -- "$@" --screenshot "$work/url.png"
    # sample makes a settings file of its own; the others log in with the sample's.
    settings=$FIN081_SETTINGS
    [ $command = sample ] && settings=$work/url.ini
    if FIN081_SETTINGS=$settings "$host" $command "$@" >"$work/url.log" 2>&1; then
      fail "$command accepted $db"
    fi
    ! grep -q Pl4inT3xt "$work/url.log" || fail "$command showed the password of $db: $(cat "$work/url.log")"
  done
done

for secret in "$password" "$role"; do
  found=$(grep -rlaF --exclude=settings.ini --exclude=wrong.ini -e "$secret" "$work" || true)
  [ -z "$found" ] || fail "a password is in: $found"
done
echo "ok: the passwords are in the owner-only settings file and nowhere else"
