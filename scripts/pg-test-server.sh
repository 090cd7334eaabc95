# Sourced by test.sh: a private PostgreSQL server on loopback for the tests of
# the server engine. It runs as the unprivileged "postgres" system user in a
# throw-away data folder and is stopped when the tests end. The tests find it
# through ZAV_TEST_PG_* variables; without them they report themselves skipped.

zav_pg_bindir() {
  local d
  for d in /usr/lib/postgresql/*/bin; do
    [ -x "$d/initdb" ] && { echo "$d"; return 0; }
  done
  return 1
}

zav_pg_start() {
  local bindir port runas=()
  bindir=$(zav_pg_bindir) || return 1
  ZAV_PG_DIR=$(mktemp -d /tmp/zav-pg.XXXXXX)
  chmod 755 "$ZAV_PG_DIR"
  if [ "$(id -u)" -eq 0 ]; then
    id postgres >/dev/null 2>&1 || return 1
    chown postgres "$ZAV_PG_DIR"
    runas=(runuser -u postgres --)
  fi
  # A free port on loopback, picked by the kernel.
  port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])' 2>/dev/null || echo 54329)
  "${runas[@]}" "$bindir/initdb" -D "$ZAV_PG_DIR/data" -U zavrino --auth=trust -E UTF8 --no-locale >"$ZAV_PG_DIR/initdb.log" 2>&1 || return 1
  "${runas[@]}" "$bindir/pg_ctl" -D "$ZAV_PG_DIR/data" -l "$ZAV_PG_DIR/server.log" -w -t 30 \
    -o "-c listen_addresses=127.0.0.1 -c port=$port -c unix_socket_directories=$ZAV_PG_DIR -c fsync=off -c max_connections=200" \
    start >/dev/null 2>&1 || return 1
  "${runas[@]}" "$bindir/createdb" -h 127.0.0.1 -p "$port" -U zavrino zavrino_test >/dev/null 2>&1 || return 1
  export ZAV_TEST_PG_HOST=127.0.0.1 ZAV_TEST_PG_PORT=$port ZAV_TEST_PG_USER=zavrino ZAV_TEST_PG_DB=zavrino_test
  export ZAV_PG_BINDIR=$bindir ZAV_PG_DIR
  echo "PostgreSQL de pruebas en 127.0.0.1:$port"
}

zav_pg_stop() {
  [ -n "${ZAV_PG_DIR:-}" ] && [ -d "$ZAV_PG_DIR/data" ] || return 0
  local runas=()
  [ "$(id -u)" -eq 0 ] && runas=(runuser -u postgres --)
  "${runas[@]}" "$ZAV_PG_BINDIR/pg_ctl" -D "$ZAV_PG_DIR/data" -m fast -w stop >/dev/null 2>&1 || true
  rm -rf "$ZAV_PG_DIR"
}

# The demo's own server (scripts/run.sh with ZAVRINO_DEMO_ENGINE=postgresql
# and no PGHOST): unlike the test server it lasts. Its folder keeps the data
# between runs; it is made on first use with a free port on loopback, which it
# keeps, and started when it is not running. Log-in is "trust" on loopback for
# the role "zavrino", as on the test server. Exports PGHOST, PGPORT, PGUSER and
# PGDATABASE for it; stop it with zav_pg_demo_stop FOLDER.
zav_pg_demo_start() {
  local dir=$1 bindir port runas=()
  bindir=$(zav_pg_bindir) || return 1
  if [ "$(id -u)" -eq 0 ]; then
    id postgres >/dev/null 2>&1 || return 1
    runas=(runuser -u postgres --)
  fi
  if [ ! -f "$dir/data/PG_VERSION" ]; then
    rm -rf "$dir"
    mkdir -p "$dir"
    chmod 700 "$dir"
    [ "$(id -u)" -eq 0 ] && chown postgres "$dir"
    port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])' 2>/dev/null || echo 54330)
    "${runas[@]}" "$bindir/initdb" -D "$dir/data" -U zavrino --auth=trust -E UTF8 --no-locale >"$dir/initdb.log" 2>&1 || return 1
    echo "$port" | "${runas[@]}" tee "$dir/port" >/dev/null
  fi
  port=$(cat "$dir/port")
  if ! "${runas[@]}" "$bindir/pg_ctl" -D "$dir/data" status >/dev/null 2>&1; then
    "${runas[@]}" "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 \
      -o "-c listen_addresses=127.0.0.1 -c port=$port -c unix_socket_directories=$dir" start >/dev/null 2>&1 || return 1
  fi
  "${runas[@]}" "$bindir/psql" -h 127.0.0.1 -p "$port" -U zavrino -d postgres -Atqc \
    "SELECT 1 FROM pg_database WHERE datname = 'zavrino_demo'" 2>/dev/null | grep -q 1 ||
    "${runas[@]}" "$bindir/createdb" -h 127.0.0.1 -p "$port" -U zavrino zavrino_demo >/dev/null 2>&1 || return 1
  export PGHOST=127.0.0.1 PGPORT=$port PGUSER=zavrino PGDATABASE=zavrino_demo
}

zav_pg_demo_stop() {
  local dir=$1 bindir runas=()
  bindir=$(zav_pg_bindir) || return 0
  [ -f "$dir/data/PG_VERSION" ] || return 0
  [ "$(id -u)" -eq 0 ] && runas=(runuser -u postgres --)
  "${runas[@]}" "$bindir/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1 || true
}
