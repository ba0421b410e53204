# Shared by the project's scripts: build folder, build step and the
# embedded engine's lock folder.
RADICE="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# The embedded engine needs a writable lock folder; a user who cannot write
# the default one gets a private folder instead.
if [ -z "${FIREBIRD_LOCK:-}" ]; then
  if [ -e /tmp/firebird ] && [ ! -w /tmp/firebird ]; then
    export FIREBIRD_LOCK="${XDG_RUNTIME_DIR:-$HOME/.cache}/quiral/firebird-lock"
    mkdir -p "$FIREBIRD_LOCK"
  fi
fi

compila() { # compila CARTELLA [opzioni cmake...]
  local cartella="$1"; shift
  cmake -S "$RADICE" -B "$cartella" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$cartella" -j "$(nproc)"
}

# The compiler cache keys on paths relative to the checkout, so a fresh clone
# elsewhere reuses what an earlier build compiled.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$RADICE}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
