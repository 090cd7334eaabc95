#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the demo need.
# Quick when everything is present: it asks dpkg first and only calls apt-get
# for what is missing.
set -euo pipefail

PKGS=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql
  qt6-charts-dev libqt6svg6 qt6-qpa-plugins
  libsodium-dev libcups2-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  postgresql postgresql-client
  xvfb xauth poppler-utils fonts-dejavu-core
)

missing=()
for p in "${PKGS[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Instalando paquetes: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
