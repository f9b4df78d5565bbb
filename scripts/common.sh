# Shared by ./run and ./test: install what is missing, then build.
# shellcheck shell=bash

PELMORA_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
PELMORA_BUILD="$PELMORA_ROOT/build"
PELMORA_PACKAGES=(cmake g++ make pkg-config qt6-base-dev libsqlite3-dev libxlsxwriter-dev
                  zlib1g-dev fonts-liberation)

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

build_pelmora() {
  if [ ! -f "$PELMORA_BUILD/CMakeCache.txt" ]; then
    cmake -S "$PELMORA_ROOT" -B "$PELMORA_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  fi
  cmake --build "$PELMORA_BUILD" -j"$(nproc)" "$@"
}
