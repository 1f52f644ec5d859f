#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
set -euo pipefail
# fonts-liberation: fonts with the metrics of the summary report's Times New
# Roman and Arial Narrow, which a Linux desktop does not have. dpkg-dev and
# desktop-file-utils: the Debian package and the check of its desktop entry.
pkgs=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-base-dev-tools libgl-dev libftdi1-dev
      libjpeg-dev pandoc clang-format libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth python3-numpy
      fonts-liberation dpkg-dev desktop-file-utils)
[ "${VRX20_WITH_CLANG:-1}" = 1 ] && pkgs+=(clang)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q "${missing[@]}"
fi
