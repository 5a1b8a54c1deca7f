#!/usr/bin/env bash
# Installs the Debian packages that the build and the tests need, only those
# that are missing (through sudo when not root). `deps.sh node` installs
# instead what only `make bench` needs, Node and npm for the DuckDB peer,
# when their commands are missing (a Node from elsewhere brings its own npm);
# `deps.sh openpyxl` the workbook bench's Python peer.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ make pkg-config
  libncurses-dev
  libgtest-dev googletest
  libbenchmark-dev
  miller
  libvterm-dev
  libcli11-dev
  libtbb-dev
  libzip-dev libexpat1-dev libfreexl-dev
  libxlsxwriter-dev
  tmux
  clang libclang-rt-14-dev
  python3
  dpkg-dev file groff-base
)
if [ "${1:-}" = node ]; then
  PACKAGES=()
  command -v node >/dev/null || PACKAGES+=(nodejs)
  command -v npm >/dev/null || PACKAGES+=(npm)
fi
# `deps.sh openpyxl`: the workbook bench's peer, for the system's Python.
if [ "${1:-}" = openpyxl ]; then
  PACKAGES=(python3-openpyxl)
fi

missing=()
for p in ${PACKAGES[@]+"${PACKAGES[@]}"}; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
