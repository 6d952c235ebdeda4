#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need.
set -euo pipefail
packages=(build-essential cmake ninja-build pkg-config qt6-base-dev qt6-base-dev-tools
  libqt6sql6-sqlite libqt6sql6-psql libsqlite3-dev libpq-dev libxlsxwriter-dev libqpdf-dev qpdf
  postgresql poppler-utils fonts-liberation fonts-dejavu-core clang-format clang-tidy git
  python3-openpyxl cups printer-driver-cups-pdf clang libclang-rt-14-dev strace
  qt6-translations-l10n xvfb xauth xdotool openbox x11-utils x11-xserver-utils)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  # Another apt (an unattended upgrade at boot) may hold the dpkg lock: wait for it.
  wait_lock=(-o DPkg::Lock::Timeout=900)
  apt-get "${wait_lock[@]}" update -qq
  apt-get "${wait_lock[@]}" install -y -qq --no-install-recommends "${missing[@]}"
fi
