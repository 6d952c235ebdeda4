#!/bin/sh
# clang-tidy with the checks of .clang-tidy over the product's sources in the build's compile
# database (generated files, the tests' own sources and the fuzz targets' tree aside): any
# finding fails.
# By hand: sh tests/project/check_clang_tidy.sh build-dev . [FILE-REGEX]
set -eu
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
only=${3:-}
command -v run-clang-tidy >/dev/null || { echo "no run-clang-tidy: scripts/install-deps.sh installs clang-tidy"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# clang does not know some of GCC's options: the database without them.
python3 - "$build/compile_commands.json" "$work/compile_commands.json" "$source" "$build" <<'PY'
import json, sys
entries, out, source, build = json.load(open(sys.argv[1])), sys.argv[2], sys.argv[3] + "/", sys.argv[4] + "/"
gcc_only = {"-fno-gnu-unique"}
kept = []
for e in entries:
    f = e["file"]
    if not f.startswith(source) or f.startswith(build) or "_autogen/" in f or f.startswith(source + "tests/"):
        continue
    e["command"] = " ".join(a for a in e["command"].split(" ") if a not in gcc_only)
    kept.append(e)
json.dump(kept, open(out, "w"), indent=1)
PY
files=$(python3 -c 'import json,sys; print("\n".join(e["file"] for e in json.load(open(sys.argv[1]))))' "$work/compile_commands.json")
[ -n "$only" ] && files=$(printf '%s\n' "$files" | grep -E "$only")
count=$(printf '%s\n' "$files" | wc -l)
# shellcheck disable=SC2086
if ! run-clang-tidy -quiet -p "$work" -j "$(nproc)" $files >"$work/out" 2>&1; then
  grep -E "(warning|error):" "$work/out" | sort -u
  echo "FAIL: clang-tidy findings (above) in $count files"
  exit 1
fi
echo "ok: clang-tidy clean on $count files"
