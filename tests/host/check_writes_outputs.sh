#!/bin/sh
# What the unattended report's outputs do to what is already at their paths. A regular file is
# replaced whole, keeping its mode, and a symbolic link is followed; a character device, a FIFO,
# a socket and standard output are written through; a folder is an error. The files of one run
# appear together or not at all, one file is never given to two outputs, and a run interrupted
# while its files take their places leaves no temporary file. Device nodes need root: without
# it those cases are skipped.
set -eu
host=$1
work=$(mktemp -d)
waiting=""
trap 'for p in $waiting; do kill "$p" 2>/dev/null || true; done; rm -rf "$work"' EXIT
export FIN081_SETTINGS="$work/settings.ini"
cd "$work"
fail() { echo "FAIL: $*"; exit 1; }
"$host" sample --scale tiny --db "sqlite:$work/db" >/dev/null 2>&1
root=false
[ "$(id -u)" = 0 ] && root=true
quarter="--from 2024-01-01 --to 2024-03-31 --base 2024-03-31 --advances both --company 0"

# report KIND FILE [arguments]: one output of that kind (the documents beside the main CSV).
report() {
  kind=$1 file=$2
  shift 2
  if [ "$kind" = documents-csv ]; then set -- "$@" --csv "$work/beside.csv"; fi
  # shellcheck disable=SC2086
  "$host" report $quarter "$@" --"$kind" "$file"
}
extension() { case $1 in *csv) echo csv ;; *) echo "$1" ;; esac; }
# The first bytes of a file of each kind.
magic() { od -An -c -N4 "$1" | tr -d ' \n'; }
looksLike() {
  case $1 in
  *csv) cmp -s "$2" "$work/reference.$1" ;;
  pdf) [ "$(magic "$2")" = "%PDF" ] ;;
  png) [ "$(magic "$2")" = "211PNG" ] ;;
  xlsx) [ "$(magic "$2")" = "PK003004" ] ;;
  esac
}
# waitFor TEST PATH: until a process just started has made the path (test -S: a socket).
waitFor() {
  for _ in $(seq 400); do
    if [ "$1" "$2" ]; then return 0; fi
    sleep 0.05
  done
  fail "$2 never appeared"
}

for kind in csv documents-csv pdf png xlsx; do
  ext=$(extension "$kind")
  report "$kind" "$work/reference.$kind" 2>"$work/err" || fail "$kind: $(cat "$work/err")"
  rm -f "$work/beside.csv"

  # A character device (a twin of /dev/null, then of /dev/full) is written through.
  if $root; then
    mknod "$work/null" c 1 3
    report "$kind" "$work/null" 2>"$work/err" || fail "$kind into a character device: $(cat "$work/err")"
    [ -c "$work/null" ] || fail "$kind: the character device was replaced"
    rm -f "$work/beside.csv"
    mknod "$work/full" c 1 7
    if report "$kind" "$work/full" 2>"$work/err"; then fail "$kind: wrote into a full device"; fi
    grep -qxF "fin081: Cannot write $work/full: No space left on device" "$work/err" ||
      fail "$kind into a full device: said '$(cat "$work/err")'"
    [ -c "$work/full" ] || fail "$kind: the full device was replaced"
    [ ! -e "$work/beside.csv" ] || fail "$kind: the main CSV was written beside a failed output"
    rm -f "$work/null" "$work/full" "$work/beside.csv"
  fi

  # A FIFO: its reader gets the file.
  mkfifo "$work/fifo"
  cat "$work/fifo" >"$work/from-fifo" &
  reader=$!
  waiting=$reader
  status=0
  report "$kind" "$work/fifo" 2>"$work/err" || status=$?
  [ "$status" = 0 ] || fail "$kind into a FIFO: $(cat "$work/err")"
  [ -p "$work/fifo" ] || fail "$kind: the FIFO was replaced by a file"
  wait "$reader"
  waiting=""
  looksLike "$kind" "$work/from-fifo" || fail "$kind: the FIFO's reader got something else"
  rm -f "$work/fifo" "$work/from-fifo"

  # A socket: its listener gets the file.
  /usr/bin/python3 - "$work/socket" "$work/from-socket" <<'PY' &
import socket, sys
s = socket.socket(socket.AF_UNIX)
s.bind(sys.argv[1])
s.listen(1)
c, _ = s.accept()
with open(sys.argv[2], "wb") as out:
    while True:
        data = c.recv(65536)
        if not data:
            break
        out.write(data)
PY
  listener=$!
  waiting=$listener
  waitFor -S "$work/socket"
  report "$kind" "$work/socket" 2>"$work/err" || fail "$kind into a socket: $(cat "$work/err")"
  [ -S "$work/socket" ] || fail "$kind: the socket was replaced by a file"
  wait "$listener"
  waiting=""
  looksLike "$kind" "$work/from-socket" || fail "$kind: the socket's listener got something else"
  rm -f "$work/socket" "$work/from-socket"

  # Standard output, through a pipe, as /dev/stdout and as "-".
  for name in /dev/stdout -; do
    {
      status=0
      report "$kind" "$name" 2>"$work/err" || status=$?
      echo "$status" >"$work/status"
    } | cat >"$work/piped"
    [ "$(cat "$work/status")" = 0 ] || fail "$kind to $name: $(cat "$work/err")"
    looksLike "$kind" "$work/piped" || fail "$kind to $name: something else came out"
  done
  [ ! -e ./- ] || fail "$kind: wrote a file named -"

  # A folder is an error.
  mkdir "$work/folder"
  if report "$kind" "$work/folder" 2>"$work/err"; then fail "$kind: wrote into a folder"; fi
  grep -qxF "fin081: Cannot write $work/folder: Is a directory" "$work/err" ||
    fail "$kind into a folder: said '$(cat "$work/err")'"
  [ -z "$(ls -A "$work/folder")" ] || fail "$kind: wrote into the folder"
  rmdir "$work/folder"

  # A regular file keeps its mode; a link leads to the file it names, which keeps its mode too.
  echo old >"$work/own.$ext"
  chmod 600 "$work/own.$ext"
  echo old >"$work/target.$ext"
  chmod 640 "$work/target.$ext"
  ln -s "target.$ext" "$work/link.$ext"
  report "$kind" "$work/own.$ext" 2>"$work/err" || fail "$kind over an owner-only file: $(cat "$work/err")"
  report "$kind" "$work/link.$ext" 2>"$work/err" || fail "$kind through a link: $(cat "$work/err")"
  [ "$(stat -c %a "$work/own.$ext")" = 600 ] || fail "$kind: the owner-only file is $(stat -c %a "$work/own.$ext")"
  [ -L "$work/link.$ext" ] || fail "$kind: the link was replaced"
  [ "$(stat -c %a "$work/target.$ext")" = 640 ] || fail "$kind: the link's file is $(stat -c %a "$work/target.$ext")"
  looksLike "$kind" "$work/own.$ext" && looksLike "$kind" "$work/target.$ext" || fail "$kind: not replaced"
  rm -f "$work/own.$ext" "$work/target.$ext" "$work/link.$ext" "$work/beside.csv"

  # The longest name a file may have (255 bytes).
  long="$work/$(printf "%0$((254 - ${#ext}))d" 0).$ext"
  report "$kind" "$long" 2>"$work/err" || fail "$kind under a 255-byte name: $(cat "$work/err")"
  looksLike "$kind" "$long" || fail "$kind under a 255-byte name: not written"
  rm -f "$long" "$work/beside.csv"
  [ -z "$(find "$work" -maxdepth 1 -name '.*')" ] || fail "$kind: left behind: $(ls -A "$work")"
done

# The files of one run appear together: a workbook that cannot be written takes the CSV with it.
echo keep >"$work/ok.csv"
# shellcheck disable=SC2086
if "$host" report $quarter --csv "$work/ok.csv" --xlsx "$work/missing/x.xlsx" 2>"$work/err"; then
  fail "wrote into a missing folder"
fi
[ "$(cat "$work/ok.csv")" = keep ] || fail "the CSV was written beside a workbook that was not"
grep -qxF "fin081: Cannot write $work/missing/x.xlsx: No such file or directory" "$work/err" ||
  fail "missing folder: said '$(cat "$work/err")'"

# One file given to two outputs, by one path or through a link, is refused.
ln -s ok.csv "$work/alias.csv"
for second in "$work/ok.csv" "$work/alias.csv"; do
  # shellcheck disable=SC2086
  if "$host" report $quarter --csv "$work/ok.csv" --xlsx "$second" 2>"$work/err"; then
    fail "one file for two outputs: $second"
  fi
  grep -qxF "fin081: Two outputs name the same file: $work/ok.csv and $second" "$work/err" ||
    fail "one file for two outputs: said '$(cat "$work/err")'"
  [ "$(cat "$work/ok.csv")" = keep ] || fail "one file for two outputs: the file was written"
done
# shellcheck disable=SC2086
if "$host" report $quarter --csv - --pdf /dev/stdout 2>"$work/err" >/dev/null; then
  fail "standard output for two outputs"
fi
grep -qF "Two outputs name the same file" "$work/err" || fail "- and /dev/stdout: said '$(cat "$work/err")'"

# The report window's picture: a place that cannot take it is an error, not "Saved".
for place in "$work/missing/window.png" "$work/folder"; do
  mkdir -p "$work/folder"
  if "$host" run --screenshot "$place" >"$work/out" 2>"$work/err"; then fail "saved the window into $place"; fi
  ! grep -qF "Saved" "$work/out" || fail "said it saved the window into $place"
  grep -qF "fin081: Cannot write $place: " "$work/err" || fail "the window into $place: said '$(cat "$work/err")'"
done
rmdir "$work/folder"

# Interrupted (SIGINT, SIGTERM) as the file takes the old one's place: the old file stays, no
# temporary file is left. strace holds the rename back and sends the signal.
if command -v strace >/dev/null; then
  for kind in csv pdf png xlsx; do
    for signal in INT TERM; do
      mkdir "$work/stopped"
      echo keep >"$work/stopped/old.$kind"
      # shellcheck disable=SC2086
      if ASAN_OPTIONS=detect_leaks=0 strace -f -qq -o /dev/null -e trace=rename,renameat,renameat2 \
        -e inject=rename,renameat,renameat2:error=EIO:signal="SIG$signal" \
        "$host" report $quarter --"$kind" "$work/stopped/old.$kind" 2>"$work/err"; then
        fail "$kind: not interrupted by SIG$signal"
      fi
      [ "$(ls -A "$work/stopped")" = "old.$kind" ] || fail "$kind, SIG$signal: left $(ls -A "$work/stopped")"
      [ "$(cat "$work/stopped/old.$kind")" = keep ] || fail "$kind, SIG$signal: the old file was changed"
      rm -rf "$work/stopped"
    done
  done
else
  echo "strace is missing: the interrupted runs are not checked"
fi
echo "ok: the outputs replace files, write through devices, FIFOs and sockets, and harm nothing"
