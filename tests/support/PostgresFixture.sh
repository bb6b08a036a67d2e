#!/usr/bin/env bash
# A throw-away PostgreSQL cluster for the meta server's store tests:
#   PostgresFixture.sh start DIR   initdb in DIR/data, a server on a Unix socket
#                                  in DIR (no TCP), DIR/conninfo for the tests
#   PostgresFixture.sh stop DIR    stops the server and removes DIR
# The server refuses to run as root: a root run uses "nobody", who then owns
# DIR. When no server can be started, DIR/reason says why, the tests skip,
# and this script still succeeds: PostgreSQL is optional for a test run.
set -u
action=${1:?start or stop}
dir=${2:?folder}

bindir=""
if command -v pg_config >/dev/null 2>&1; then bindir=$(pg_config --bindir); fi
if [ ! -x "$bindir/initdb" ]; then
  for candidate in /usr/lib/postgresql/*/bin; do
    if [ -x "$candidate/initdb" ]; then bindir=$candidate; fi
  done
fi

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u nobody -- "$@"
  else
    "$@"
  fi
}

give_up() {
  echo "$1" >"$dir/reason"
  echo "PostgreSQL not reachable: $1"
  exit 0
}

case "$action" in
start)
  rm -rf "$dir"
  mkdir -p "$dir"
  if [ ! -x "$bindir/initdb" ]; then give_up "initdb not found (install postgresql-15)"; fi
  if [ "$(id -u)" -eq 0 ]; then chown nobody "$dir"; fi
  if ! as_owner "$bindir/initdb" -D "$dir/data" -U kt7 --auth=trust >"$dir/initdb.log" 2>&1; then
    give_up "initdb failed: $(tail -n 1 "$dir/initdb.log")"
  fi
  port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])' 2>/dev/null || echo 54329)
  if ! as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 start \
      -o "-k $dir -p $port -c listen_addresses= -c fsync=off" >"$dir/pg_ctl.log" 2>&1; then
    give_up "the server did not start: $(tail -n 1 "$dir/server.log" 2>/dev/null)"
  fi
  echo "host=$dir port=$port user=kt7 dbname=postgres" >"$dir/conninfo"
  echo "PostgreSQL started in $dir on port $port"
  ;;
stop)
  if [ -d "$dir/data" ] && [ -x "$bindir/pg_ctl" ]; then
    as_owner "$bindir/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
  ;;
*)
  echo "usage: $0 start|stop DIR" >&2
  exit 2
  ;;
esac
