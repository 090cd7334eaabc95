#!/usr/bin/env bash
# Installs what is missing, builds, makes the demo installation when there is
# none, and starts Zavrino on it.
set -euo pipefail
source "$(dirname "$0")/common.sh"

"$ROOT/scripts/install-deps.sh"
zav_build

# The demo lives in the user's data folder; ZAVRINO_DEMO_DIR moves it.
DEMO_DIR="${ZAVRINO_DEMO_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/zavrino/demo}"

# ZAVRINO_DEMO_ENGINE=postgresql puts a new demo on a PostgreSQL server: the
# one the PG* variables name (PGHOST, PGPORT, PGDATABASE, PGUSER, PGPASSWORD),
# or, without PGHOST, a server of the demo's own, made and started here and
# left running (ZAVRINO_DEMO_SERVER_DIR, default DEMO_DIR/server; stop it
# with: source scripts/pg-test-server.sh; zav_pg_demo_stop FOLDER). A demo
# already made stays on its engine; its own server is started again when it
# has one.
DEMO_SERVER_DIR="${ZAVRINO_DEMO_SERVER_DIR:-$DEMO_DIR/server}"
mkdir -p "$DEMO_DIR"
if [ "$(id -u)" -eq 0 ] && [ -z "${ZAVRINO_DEMO_SERVER_DIR:-}" ] && ! runuser -u postgres -- test -x "$DEMO_DIR/.." 2>/dev/null; then
  # The server runs as "postgres", which must reach its folder.
  DEMO_SERVER_DIR="/var/tmp/zavrino-demo-server-$(printf '%s' "$DEMO_DIR" | md5sum | cut -c1-12)"
fi
if [ -z "${PGHOST:-}" ] && { [ "${ZAVRINO_DEMO_ENGINE:-}" = postgresql ] || [ -f "$DEMO_SERVER_DIR/data/PG_VERSION" ]; }; then
  source "$ROOT/scripts/pg-test-server.sh"
  if ! zav_pg_demo_start "$DEMO_SERVER_DIR"; then
    echo "No se pudo iniciar el servidor PostgreSQL de la demostración en $DEMO_SERVER_DIR" >&2
    exit 1
  fi
  echo "Servidor PostgreSQL de la demostración: $PGHOST:$PGPORT, base de datos $PGDATABASE ($DEMO_SERVER_DIR)"
fi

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
