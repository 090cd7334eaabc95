#!/usr/bin/env bash
# Installs what is missing, builds, and starts Zavrino.
set -euo pipefail
source "$(dirname "$0")/common.sh"

"$ROOT/scripts/install-deps.sh"
zav_build

# Without a display (a headless shell) the window opens on a virtual one.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  exec xvfb-run -a "$BUILD_DIR/src/app/zavrino" "$@"
fi
exec "$BUILD_DIR/src/app/zavrino" "$@"
