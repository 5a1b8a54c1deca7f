#!/usr/bin/env bash
# Installs the Debian packages that the build and the tests need, only those
# that are missing (through sudo when not root).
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
  tmux
  clang libclang-rt-14-dev
  python3
  dpkg-dev file groff-base
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
