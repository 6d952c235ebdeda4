#!/usr/bin/env bash
# The report over the sample that FIN081_SETTINGS names (`fin081 sample --scale bench`), through
# layouts_bench (the analytic form unless `sintetico` is passed):
#   1. in the developer build, under AddressSanitizer and UndefinedBehaviorSanitizer: it
#      completes without a finding (leaks included);
#   2. in a build without sanitizers: its peak virtual size (VmPeak, what `ulimit -v` limits)
#      measured, then the same run under `ulimit -v` four times that peak: it completes.
# Usage (from the repository's root): bash bench/report_limits.sh DEVELOPER_BUILD RELEASE_BUILD [sintetico]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
developer=$1
release=$2
shift 2
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

echo "== under ASan and UBSan: $developer/bench/layouts_bench $*"
ASAN_OPTIONS=detect_leaks=1:detect_odr_violation=0 \
  LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  "$developer/bench/layouts_bench" "$@"

echo "== the peak: $release/bench/layouts_bench $*"
out=$("$release/bench/layouts_bench" "$@")
echo "$out"
peak=$(echo "$out" | sed -n 's/.*VmPeak \([0-9]*\) KB.*/\1/p')
if [ -z "$peak" ]; then
  echo "no VmPeak in the output" >&2
  exit 1
fi
limit=$((4 * peak))

echo "== under ulimit -v $limit KB (four times VmPeak $peak KB)"
(
  ulimit -v "$limit"
  "$release/bench/layouts_bench" "$@"
)
echo "== both runs completed"
