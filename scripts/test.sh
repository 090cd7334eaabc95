#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
source "$(dirname "$0")/common.sh"

t0=$(date +%s)
"$ROOT/scripts/install-deps.sh"
t1=$(date +%s)
command -v ccache >/dev/null 2>&1 && ccache -z >/dev/null
export ZAV_BUILD_TIMES
ZAV_BUILD_TIMES=$(mktemp)
zav_build
t2=$(date +%s)
build_cpu=$(awk '{ printf "%.0f", $1 + $2 }' "$ZAV_BUILD_TIMES" 2>/dev/null || true)
rm -f "$ZAV_BUILD_TIMES"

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
# CPU-seconds per thousand lines of C++ under src/ and tests/: the build's
# cost per line, so that growth shows at every run, not only the total.
kloc=$(find "$ROOT/src" "$ROOT/tests" -name '*.cpp' -o -name '*.h' | xargs cat | wc -l)
per_kloc=$(awk -v cpu="${build_cpu:-0}" -v lines="$kloc" 'BEGIN { if (cpu > 0 && lines > 0) printf "%.1f", cpu * 1000 / lines; else printf "?" }')
echo "Tiempos: dependencias $((t1 - t0)) s, compilación $((t2 - t1)) s (CPU ${build_cpu:-?} s, ${per_kloc} s por mil líneas de $((kloc / 1000)) mil, caché $(zav_cache_rate)), pruebas $((t3 - t2)) s"
exit $status
