#!/bin/sh
# The disk fills while the unattended report writes its files, or the report window's picture:
# an error that names the file and the system's reason, a non-zero exit, the file that was there
# before untouched, nothing half-written left behind, and no other file of the run written. A
# read-only place likewise. Needs root for small filesystems of its own (tmpfs); skipped
# otherwise (exit 77).
set -eu
host=$1
if [ "$(id -u)" != 0 ]; then
  echo "skipped: needs root to mount a small filesystem"
  exit 77
fi
work=$(mktemp -d)
full="$work/full"
readonly="$work/readonly"
mkdir "$full" "$readonly"
mount -t tmpfs -o size=256k tmpfs "$full"
mount -t tmpfs -o ro,size=64k tmpfs "$readonly"
trap 'umount "$full" 2>/dev/null || true; umount "$readonly" 2>/dev/null || true; rm -rf "$work"' EXIT
export FIN081_SETTINGS="$work/settings.ini"
fail() { echo "FAIL: $*"; exit 1; }
"$host" sample --scale tiny --db "sqlite:$work/db" >/dev/null 2>&1
quarter="--from 2024-01-01 --to 2024-03-31 --base 2024-03-31 --advances both --company 0"

for kind in csv pdf png xlsx; do
  echo "the $kind of yesterday" >"$full/old.$kind"
  # Another file of the same run, on a disk with room.
  beside="$work/beside.csv"
  [ "$kind" = csv ] && beside="$work/beside.xlsx"
  echo "kept" >"$beside"
  # Leave a few bytes free: far less than the report needs.
  dd if=/dev/zero of="$full/filler" bs=1k count=512 2>/dev/null || true
  # shellcheck disable=SC2086
  if "$host" report $quarter --"$kind" "$full/old.$kind" --"${beside##*.}" "$beside" >"$work/out.log" 2>&1; then
    fail "$kind: the report said it wrote a file on a full disk"
  fi
  grep -qF "fin081: Cannot write $full/old.$kind: No space left on device" "$work/out.log" ||
    fail "$kind: no clear error: $(cat "$work/out.log")"
  [ "$(cat "$full/old.$kind")" = "the $kind of yesterday" ] || fail "$kind: the old file was changed"
  [ "$(cat "$beside")" = kept ] || fail "$kind: $beside was written beside a file that was not"
  left=$(find "$full" ! -type d ! -name filler ! -name "old.*")
  [ -z "$left" ] || fail "$kind: left behind: $left"
  rm -f "$full/filler"

  # shellcheck disable=SC2086
  if "$host" report $quarter --"$kind" "$readonly/new.$kind" >"$work/out.log" 2>&1; then
    fail "$kind: the report said it wrote a file on a read-only disk"
  fi
  grep -qxF "fin081: Cannot write $readonly/new.$kind: Read-only file system" "$work/out.log" ||
    fail "$kind, read-only: no clear error: $(cat "$work/out.log")"
done

# The report window's picture.
dd if=/dev/zero of="$full/filler" bs=1k count=512 2>/dev/null || true
for place in "$full/window.png" "$readonly/window.png"; do
  if "$host" run --screenshot "$place" >"$work/out.log" 2>&1; then fail "saved the window into $place"; fi
  ! grep -qF "Saved" "$work/out.log" || fail "said it saved the window into $place"
  grep -qE "^fin081: Cannot write $place: (No space left on device|Read-only file system)$" "$work/out.log" ||
    fail "the window into $place: no clear error: $(cat "$work/out.log")"
  [ ! -e "$place" ] || fail "a picture was left at $place"
done
echo "ok: a full or read-only disk gives an error that says why and leaves the old files as they were"
