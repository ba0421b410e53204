#!/usr/bin/env bash
# Installs the Debian packages the project needs to build, test and run,
# when some are missing. Uses sudo when not run as root.
set -euo pipefail

PACCHETTI=(
  build-essential cmake pkg-config ccache
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libgl-dev fonts-dejavu-core
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  firebird3.0-server-core firebird3.0-utils libfbclient2 firebird-dev
  libxlsxwriter-dev poppler-utils
  libcurl4-openssl-dev python3-aiosmtpd openssl
)

mancanti=()
for p in "${PACCHETTI[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$' || mancanti+=("$p")
done
[ ${#mancanti[@]} -eq 0 ] && exit 0

echo "Installazione pacchetti: ${mancanti[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "Servono i permessi di root per installare: ${mancanti[*]}" >&2; exit 1; }
  SUDO=sudo
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${mancanti[@]}" >/dev/null
