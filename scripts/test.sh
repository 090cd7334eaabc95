#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
source "$(dirname "$0")/common.sh"

t0=$(date +%s)
"$ROOT/scripts/install-deps.sh"
t1=$(date +%s)
zav_build
t2=$(date +%s)

# The server engine's tests run against a private PostgreSQL on loopback when
# one can be started; without it those tests report themselves skipped.
if [ -f "$ROOT/scripts/pg-test-server.sh" ]; then
  source "$ROOT/scripts/pg-test-server.sh"
  zav_pg_start || echo "PostgreSQL de pruebas no disponible: sus pruebas se omiten"
  trap zav_pg_stop EXIT
fi

status=0
(cd "$BUILD_DIR" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(jobs)" --timeout 600) || status=$?
t3=$(date +%s)
echo "Tiempos: dependencias $((t1 - t0)) s, compilación $((t2 - t1)) s, pruebas $((t3 - t2)) s"
exit $status
