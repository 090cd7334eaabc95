#!/bin/sh
# Run by ctest before and after every test program: the real user's folders
# of the program (configuration and runtime, found as the program finds them
# outside the tests) must get no file from the tests. "before" leaves a
# stamp; "after" lists whatever there is newer than it and fails then.
set -eu
mode=$1
stamp=$2
if [ -n "${ZAVRINO_USER_DIR:-}" ]; then
  folders="$ZAVRINO_USER_DIR/config $ZAVRINO_USER_DIR/run"
else
  folders="${XDG_CONFIG_HOME:-$HOME/.config}/zavrino ${XDG_RUNTIME_DIR:-/tmp/runtime-$(id -un)}/zavrino"
fi
case "$mode" in
  before)
    touch "$stamp"
    ;;
  after)
    # shellcheck disable=SC2086
    written=$(find $folders -newer "$stamp" 2>/dev/null || true)
    if [ -n "$written" ]; then
      echo "Las pruebas escribieron en las carpetas del usuario real:"
      echo "$written"
      exit 1
    fi
    ;;
esac
