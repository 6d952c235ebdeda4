#!/bin/sh
# Source conventions the compiler cannot see: every file formatted as .clang-format says, and
# every project include written "folder/Header.h" but the public header (a path climbing
# out with ".." would get round the layers' include roots).
set -eu
cd "$1"
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
bad=$(git ls-files '*.cpp' '*.h' | xargs grep -nE '^#include "([^/"]*|.*\.\./.*)"' | grep -vE '#include "([^"]*\.moc|fin081\.h)"' || true)
if [ -n "$bad" ]; then
  echo "FAIL: includes not written as folder/Header.h:"; echo "$bad"; exit 1
fi
echo "ok: formatted, includes by folder"
