#!/usr/bin/env bash
# Builds and runs every benchmark under bench/.
set -euo pipefail
source "$(dirname "$0")/common.sh"

"$ROOT/scripts/install-deps.sh"
zav_build

# The benchmarks that measure the server engine run against a private
# PostgreSQL on loopback when one can be started (as the tests do); without
# it they report its figure as not measured.
if [ -f "$ROOT/scripts/pg-test-server.sh" ]; then
  source "$ROOT/scripts/pg-test-server.sh"
  zav_pg_start || echo "PostgreSQL de pruebas no disponible: sus cifras no se miden"
  trap zav_pg_stop EXIT
fi

for b in "$BUILD_DIR"/bin/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" "$@"
done
