#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the demo need.
# Quick when everything is present: it asks dpkg first and only calls apt-get
# for what is missing.
set -euo pipefail

PKGS=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql
  qt6-charts-dev libqt6svg6 qt6-qpa-plugins qt6-translations-l10n
  libsodium-dev libcups2-dev libsqlite3-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  postgresql postgresql-client
  xvfb xauth poppler-utils fonts-dejavu-core
  # Reports are laid out in Arial: a font of its metrics keeps them fitting.
  fonts-liberation
  locales bsdextrautils time
  # dBASE files of the journal import and the row exchange: independent
  # readers and a writer the tests check the program's own files against.
  dbview python3-dbfread python3-dbf
)

missing=()
for p in "${PKGS[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "Instalando paquetes: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The demo shows Colombian dates and numbers: its locale must exist.
if ! locale -a 2>/dev/null | grep -qix 'es_CO\.utf-\?8'; then
  echo "Generando el locale es_CO.UTF-8"
  if [ -f /etc/locale.gen ] && grep -q '^# *es_CO.UTF-8 UTF-8' /etc/locale.gen; then
    $SUDO sed -i 's/^# *\(es_CO.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  elif ! grep -q '^es_CO.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    echo 'es_CO.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  fi
  $SUDO locale-gen >/dev/null
fi
