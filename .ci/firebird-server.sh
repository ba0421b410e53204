#!/usr/bin/env bash
# Installs the Firebird 3.0 server on a Debian 12 machine, makes it listen on
# loopback only, registers the test database alias and starts it.
#
# Meant for CI and developer machines without an init system; run as root.
# Safe to run again: a second run changes nothing and only makes sure the
# server is up.
#
#   bash .ci/firebird-server.sh
#
# Environment:
#   QUIRAL_SYSDBA_PASSWORD  SYSDBA password to set (default: pendolino)
set -euo pipefail

FB_VER=3.0
PASSWORD="${QUIRAL_SYSDBA_PASSWORD:-pendolino}"
ETC=/etc/firebird/$FB_VER
CONF=$ETC/firebird.conf
DATABASES=$ETC/databases.conf
SECURITY_DB=/var/lib/firebird/$FB_VER/system/security3.fdb
INIT=/etc/init.d/firebird$FB_VER
FBGUARD=/usr/sbin/fbguard
RUN_DIR=/var/run/firebird$FB_VER
LOCK_DIR=${FIREBIRD_LOCK:-/tmp/firebird}
ALIAS=quiraltest
TEST_DIR=/var/lib/quiral-test
TEST_DB=$TEST_DIR/test.fdb
PORT=3050

log() { echo "firebird-server: $*"; }
die() { echo "firebird-server: ERROR: $*" >&2; exit 1; }

[ "$(id -u)" -eq 0 ] || die "must run as root"

changed=0

# --- Packages ---------------------------------------------------------------
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q '^install ok installed$'; }

if ! installed firebird$FB_VER-server || ! installed firebird$FB_VER-utils; then
    log "installing firebird$FB_VER-server"
    # The package's config script asks first_install and copies the answer
    # into new_password; preseed both so no prompt and no random password.
    debconf-set-selections <<EOF
firebird$FB_VER-server shared/firebird/sysdba_password/first_install password $PASSWORD
firebird$FB_VER-server shared/firebird/sysdba_password/new_password password $PASSWORD
EOF
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends firebird$FB_VER-server firebird$FB_VER-utils >/dev/null
    changed=1
fi
id firebird >/dev/null 2>&1 || die "user firebird missing after install"

# --- Configuration ------------------------------------------------------------
# Loopback only: the tests need nothing else and nothing else should reach it.
if ! grep -Eq '^[[:space:]]*RemoteBindAddress[[:space:]]*=[[:space:]]*localhost[[:space:]]*$' "$CONF"; then
    if grep -Eq '^[[:space:]]*RemoteBindAddress[[:space:]]*=' "$CONF"; then
        sed -i -E 's/^[[:space:]]*RemoteBindAddress[[:space:]]*=.*/RemoteBindAddress = localhost/' "$CONF"
    else
        printf '\nRemoteBindAddress = localhost\n' >>"$CONF"
    fi
    log "RemoteBindAddress set to localhost"
    changed=1
fi

alias_line="$ALIAS = $TEST_DB"
if ! grep -Eq "^[[:space:]]*$ALIAS[[:space:]]*=[[:space:]]*$TEST_DB[[:space:]]*\$" "$DATABASES"; then
    if grep -Eq "^[[:space:]]*$ALIAS[[:space:]]*=" "$DATABASES"; then
        sed -i -E "s|^[[:space:]]*$ALIAS[[:space:]]*=.*|$alias_line|" "$DATABASES"
    else
        printf '\n# database of the project tests that need the server\n%s\n' "$alias_line" >>"$DATABASES"
    fi
    log "alias added: $alias_line"
    changed=1
fi

install -d -o firebird -g firebird -m 0770 "$TEST_DIR"

# The lock folder is shared with embedded users of the engine. Files that a
# root process made there before the firebird account existed stay owned by
# root and would stop the server from starting.
install -d -o firebird -g firebird -m 0770 "$LOCK_DIR"
if [ -n "$(find "$LOCK_DIR" ! -user firebird -print -quit)" ]; then
    chown -R firebird:firebird "$LOCK_DIR"
fi

# --- Server -----------------------------------------------------------------
running() { pidof "$FBGUARD" >/dev/null 2>&1; }

port_open() {
    local host
    for host in 127.0.0.1 ::1; do
        if timeout 1 bash -c "exec 3<>/dev/tcp/$host/$PORT" 2>/dev/null; then return 0; fi
    done
    return 1
}

wait_port() {
    local i
    for i in $(seq 1 60); do
        port_open && return 0
        sleep 0.5
    done
    return 1
}

start_server() {
    if running; then return 0; fi
    if ! "$INIT" start || ! wait_port; then
        log "init script did not bring the server up, starting fbguard directly"
        install -d -o firebird -g firebird -m 0770 "$RUN_DIR"
        rm -f "$RUN_DIR/firebird.pid"
        start-stop-daemon --start --quiet --chuid firebird --exec "$FBGUARD" -- \
            -daemon -forever -pidfile "$RUN_DIR/firebird.pid"
    fi
}

stop_server() {
    "$INIT" stop || true
    local i
    for i in $(seq 1 30); do
        running || pidof /usr/sbin/firebird >/dev/null 2>&1 || return 0
        sleep 0.5
    done
    die "server does not stop"
}

if [ "$changed" -eq 1 ] && running; then
    log "configuration changed, restarting"
    stop_server
fi

start_server
wait_port || die "nothing listens on port $PORT"

# --- SYSDBA password --------------------------------------------------------
login_ok() {
    fbsvcmgr "localhost:service_mgr" user SYSDBA password "$PASSWORD" info_server_version >/dev/null 2>&1
}

if ! login_ok; then
    # The package may have come up without running its password step (a
    # policy that forbids starting services), or an older install has
    # another password: set it in the security database, server stopped.
    log "setting the SYSDBA password"
    stop_server
    quoted=${PASSWORD//\'/\'\'}
    echo "create or alter user SYSDBA password '$quoted' using plugin Srp;" |
        isql-fb -q -user SYSDBA "$SECURITY_DB" >/dev/null
    chown -R firebird:firebird /var/lib/firebird/$FB_VER "$LOCK_DIR"
    cat >"$ETC/SYSDBA.password" <<EOF
# Password for firebird SYSDBA user
ISC_USER=sysdba
ISC_PASSWORD="$PASSWORD"
EOF
    chmod 0600 "$ETC/SYSDBA.password"
    start_server
    wait_port || die "nothing listens on port $PORT"
    login_ok || die "SYSDBA login refused after setting the password"
fi

log "Firebird $FB_VER server running on localhost:$PORT, alias $ALIAS = $TEST_DB"
