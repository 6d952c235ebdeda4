#!/usr/bin/env bash
# Installs what is missing, builds (preset release), creates the demo sample host database on
# first use (embedded SQLite, in the user's data folder) and runs the host program on it: load
# the plug-in, DBSync, the report window, LibExit, unload.
# Without a display the window is drawn offscreen, saved as PNG and closed, and both forms of
# the report over the sample's year are written as PDF, with a PNG of each first page.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

# The optimised build of the preset release (the benchmarks' too); only the host program and
# what it loads are built here.
build=${FIN081_BUILD_DIR:-build-release}
cmake --preset release -B "$build" >/dev/null
cmake --build "$build" -j"$(nproc)" --target fin081_host

data=${XDG_DATA_HOME:-$HOME/.local/share}/fin081/sample
args=(run --db "sqlite:$data" "$@")
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  export QT_QPA_PLATFORM=offscreen
  export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d /tmp/fin081-runtime.XXXXXX)}
  chmod 700 "$XDG_RUNTIME_DIR"
  args+=(--screenshot "$PWD/fin081-report.png")
fi

if [ ! -f "$data/main.db" ]; then
  "$build/fin081" sample --scale demo --db "sqlite:$data"
fi

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$build/fin081" "${args[@]}"
fi
"$build/fin081" "${args[@]}"
year=(--db "sqlite:$data" --from 2024-01-01 --to 2024-12-31 --base 2024-12-31 --advances both)
for form in analitico sintetico; do
  "$build/fin081" report --form "$form" "${year[@]}" --pdf "$PWD/fin081-$form.pdf" --png "$PWD/fin081-$form.png"
  echo "The $form report of 2024: $PWD/fin081-$form.pdf (first page: $PWD/fin081-$form.png)"
done
