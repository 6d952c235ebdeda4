#!/bin/sh
# The version in fin081.h is the plug-in's: its file libfin081.so.MAJOR.MINOR.PATCH, its
# soname libfin081.so.MAJOR, the name libfin081.so the host loads linking to it, and the
# creator of the PDFs the report writes.
set -eu
header=$1
plugin=$2
host=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
part() { sed -n "s/^#define FIN081_VERSION_$1 \([0-9]*\)$/\1/p" "$header"; }
major=$(part MAJOR) minor=$(part MINOR) patch=$(part PATCH)
[ -n "$major" ] && [ -n "$minor" ] && [ -n "$patch" ] || fail "no version numbers in $header"
grep -qx "#define FIN081_VERSION \"$major.$minor.$patch\"" "$header" || fail "FIN081_VERSION is not $major.$minor.$patch"

[ "$(basename "$plugin")" = libfin081.so ] || fail "not the name the host loads: $plugin"
[ "$(basename "$(readlink -f "$plugin")")" = "libfin081.so.$major.$minor.$patch" ] ||
  fail "libfin081.so leads to $(readlink -f "$plugin")"
soname=$(readelf -d "$plugin" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
[ "$soname" = "libfin081.so.$major" ] || fail "soname: $soname"
[ "$(readlink -f "$(dirname "$plugin")/$soname")" = "$(readlink -f "$plugin")" ] || fail "no link $soname"

export FIN081_SETTINGS="$work/settings.ini"
"$host" sample --scale tiny --db "sqlite:$work/db" >/dev/null
"$host" report --from 2024-01-01 --to 2024-03-31 --base 2024-03-31 --pdf "$work/a.pdf" 2>"$work/err" ||
  fail "the report did not run: $(cat "$work/err")"
creator=$(pdfinfo "$work/a.pdf" | sed -n 's/^Creator: *//p')
[ "$creator" = "FIN081 $major.$minor.$patch" ] || fail "the PDF's creator: $creator"
echo "ok: version $major.$minor.$patch in the file names, the soname and the PDF's creator"
