#!/usr/bin/env bash
# Installs what is missing, builds, makes the demo installation when there is
# none, and starts Zavrino on it.
set -euo pipefail
source "$(dirname "$0")/common.sh"

"$ROOT/scripts/install-deps.sh"
zav_build

# The demo lives in the user's data folder; ZAVRINO_DEMO_DIR moves it.
DEMO_DIR="${ZAVRINO_DEMO_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/zavrino/demo}"
mapfile -t demo < <("$BUILD_DIR/bin/zavrino" --demo "$DEMO_DIR")
if [ "${#demo[@]}" -ne 3 ]; then
  echo "No se pudo preparar la instalación de demostración en $DEMO_DIR" >&2
  exit 1
fi
export ZAVRINO_CONFIG="${demo[0]}"
echo "Instalación de demostración: $DEMO_DIR"
echo "  Usuario: ${demo[1]}"
echo "  Clave:   ${demo[2]}"

# The program takes its number and date conventions from the system; a bare
# C locale has no numeric short date, so the demo then runs with Colombia's.
case "${LC_ALL:-${LC_TIME:-${LANG:-C}}}" in
  C|C.*|POSIX) export LC_TIME=es_CO.UTF-8 LC_NUMERIC=es_CO.UTF-8 ;;
esac

# Without a display (a headless shell) the window opens on a virtual one.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  exec xvfb-run -a "$BUILD_DIR/bin/zavrino" "$@"
fi
exec "$BUILD_DIR/bin/zavrino" "$@"
