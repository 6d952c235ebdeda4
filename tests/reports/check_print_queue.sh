#!/bin/sh
# Runs the print-queue test against a throwaway CUPS server with a virtual PDF printer, stopped
# however the test ends. Needs root and the cups and printer-driver-cups-pdf packages; without
# them the test is skipped (exit 77). By hand: sh tests/reports/check_print_queue.sh build/tests/tst_print_queue
set -eu
test_program=$1
scripts="$(dirname "$0")/../../scripts"
if [ "$(id -u)" != 0 ] || ! command -v cupsd >/dev/null || [ ! -e /usr/lib/cups/backend/cups-pdf ]; then
  echo "skipped: needs root, cups and printer-driver-cups-pdf"
  exit 77
fi
dir=$(mktemp -d /tmp/fin081-cups.XXXXXX)
trap 'bash "$scripts/cups-queue.sh" stop "$dir"' EXIT
env_file="$dir.env"
bash "$scripts/cups-queue.sh" start "$dir" >"$env_file"
while IFS= read -r line; do export "${line?}"; done <"$env_file"
rm -f "$env_file"
"$test_program"
