#!/usr/bin/env bash
# Opens the product on the demo installation: installs what is missing,
# builds, creates the demo installation on first use (embedded database,
# no server) and starts the host.
#   scripts/demo.sh [altre opzioni di quiral, es. --utente 2]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/comune.sh"

bash "$RADICE/scripts/dipendenze.sh"
compila "$RADICE/build"

INSTALLAZIONE="${QUIRAL_INSTALLAZIONE:-$HOME/.local/share/quiral/demo}"
if [ ! -e "$INSTALLAZIONE/user/user.fdb" ]; then
  echo "Creazione dell'installazione dimostrativa in $INSTALLAZIONE"
  "$RADICE/build/bin/quiral" crea-archivio "$INSTALLAZIONE" --demo
fi
exec "$RADICE/build/bin/quiral" --installazione "$INSTALLAZIONE" "$@"
