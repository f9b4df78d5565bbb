# Shared by ./run and ./test: install what is missing, then build.
# shellcheck shell=bash

PELMORA_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
PELMORA_BUILD="$PELMORA_ROOT/build"
# What building and running Pelmora need (./run installs these, and no more): the compiler, Qt
# (with its translation tools lupdate and lrelease, their CMake functions in qt6-tools-dev, and
# Qt's own translations, which say the buttons of message boxes in the user's language), SQLite,
# libxlsxwriter, mdbtools' library and libzip (the importers of Access databases and workbooks),
# zlib, rsvg-convert for the icon sizes, the PostgreSQL client library (libpq) for the server
# store, and the font the windows ask for.
PELMORA_PACKAGES=(cmake g++ make pkg-config qt6-base-dev qt6-l10n-tools qt6-tools-dev
                  qt6-translations-l10n libsqlite3-dev
                  libxlsxwriter-dev libmdb3 mdbtools-dev libzip-dev zlib1g-dev librsvg2-bin
                  libpq-dev fonts-liberation)
# What the tests add (./test installs these too): the PostgreSQL server with pg_virtualenv
# (postgresql-common), which the tests start a throwaway cluster of; for the package test
# dpkg-shlibdeps (dpkg-dev) and the desktop's validators; for the import bench's floors the sqlite3
# shell and mdbtools' mdb-export.
PELMORA_TEST_PACKAGES=(postgresql postgresql-common dpkg-dev desktop-file-utils appstream sqlite3
                       mdbtools)

install_missing_packages() {
  local missing=()
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed' || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Configures the build directory once, then builds the targets given (everything when none).
build_pelmora() {
  { [ -f "$PELMORA_BUILD/CMakeCache.txt" ] ||
      cmake -S "$PELMORA_ROOT" -B "$PELMORA_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null; } &&
    cmake --build "$PELMORA_BUILD" -j"$(nproc)" "$@"
}

# The same, saying one line; the build's own output is shown only when it fails.
build_pelmora_quietly() {
  echo "Building Pelmora; the first build takes a few minutes"
  local log
  log=$(mktemp)
  if ! build_pelmora "$@" >"$log" 2>&1; then
    cat "$log"
    rm -f "$log"
    echo "The build failed; its output is above." >&2
    return 1
  fi
  rm -f "$log"
}

# The user's data directory as the program finds it: $XDG_DATA_HOME when that is an absolute
# path, otherwise ~/.local/share.
user_data_home() {
  case "${XDG_DATA_HOME:-}" in
    /*) echo "$XDG_DATA_HOME" ;;
    *) echo "$HOME/.local/share" ;;
  esac
}

# Runs a command with a throwaway PostgreSQL cluster of its own (PGHOST, PGPORT, PGUSER,
# PGPASSWORD and PGDATABASE set for it), removed afterwards, so that the tests meant for the
# server store run and are required to. Works as root too (-t: the cluster lives in a temporary
# folder).
with_test_server() {
  PELMORA_TEST_SERVER_REQUIRED=1 pg_virtualenv -t -i '--encoding=UTF8 --locale=C.UTF-8' "$@"
}
