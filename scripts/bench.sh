#!/usr/bin/env bash
# Builds and runs every benchmark, from any folder, and ends with a table of
# the figures, their aims and whether they are met.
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

figures=$(mktemp)
status=0
for b in "$BUILD_DIR"/bin/bench_*; do
  [ -f "$b" ] && [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  # Each benchmark finds the source tree above itself; FIGURE lines are the
  # summary's rows.
  if ! "$b" "$@" | tee -a "$figures" | grep -av $'FIGURE\t'; then
    echo "$(basename "$b") terminó con error" >&2
    status=1
  fi
done

echo
echo "Resumen de cifras"
{
  printf 'Cifra\tValor\tObjetivo\tCumple\n'
  # The console reporter may leave a colour code before the line.
  sed -n $'s/.*FIGURE\t//p' "$figures"
} | column -t -s $'\t'
rm -f "$figures"
exit $status
