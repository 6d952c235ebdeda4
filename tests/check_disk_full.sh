#!/bin/sh
# The disk fills while the unattended report writes its files: a clear error and a non-zero
# exit, the file that was there before untouched, nothing half-written left behind. Needs root
# for a small filesystem of its own (tmpfs); skipped otherwise (exit 77).
set -eu
host=$1
if [ "$(id -u)" != 0 ]; then
  echo "skipped: needs root to mount a small filesystem"
  exit 77
fi
work=$(mktemp -d)
full="$work/full"
mkdir "$full"
mount -t tmpfs -o size=256k tmpfs "$full"
trap 'umount "$full" 2>/dev/null || true; rm -rf "$work"' EXIT
export FIN081_SETTINGS="$work/settings.ini"
fail() { echo "FAIL: $*"; exit 1; }
"$host" sample --scale tiny --db "sqlite:$work/db" >/dev/null 2>&1
quarter="--from 2024-01-01 --to 2024-03-31 --base 2024-03-31 --advances both --company 0"

for kind in csv pdf xlsx; do
  echo "the $kind of yesterday" >"$full/old.$kind"
  # Leave a few bytes free: far less than the report needs.
  dd if=/dev/zero of="$full/filler" bs=1k count=512 2>/dev/null || true
  # shellcheck disable=SC2086
  if "$host" report $quarter --"$kind" "$full/old.$kind" >"$work/out.log" 2>&1; then
    fail "$kind: the report said it wrote a file on a full disk"
  fi
  grep -qiE "space|cannot write|no room|error" "$work/out.log" || fail "$kind: no clear error: $(cat "$work/out.log")"
  [ "$(cat "$full/old.$kind")" = "the $kind of yesterday" ] || fail "$kind: the old file was changed"
  left=$(find "$full" -type f ! -name filler ! -name "old.*")
  [ -z "$left" ] || fail "$kind: left behind: $left"
  rm -f "$full/filler"
done
echo "ok: a full disk gives an error and leaves the old files as they were"
