#!/usr/bin/env bash
# Runs the whole test suite: installs what is missing, starts the Firebird
# server on loopback for the server tests (when run as root), builds and
# runs every test.
#   scripts/test.sh [cartella di build, default build]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/comune.sh"

bash "$RADICE/scripts/dipendenze.sh"
if [ "$(id -u)" -eq 0 ]; then
  bash "$RADICE/.ci/firebird-server.sh"
  export QUIRAL_TEST_SERVER=1
else
  echo "Non root: i test che richiedono il server Firebird vengono saltati se il server non risponde"
fi

CARTELLA="${1:-$RADICE/build}"
shift || true
compila "$CARTELLA" "$@"
export QT_QPA_PLATFORM=offscreen
cd "$CARTELLA"
ctest --output-on-failure -j "$(nproc)" --timeout 600 ${QUIRAL_CTEST_OPZIONI:-}
