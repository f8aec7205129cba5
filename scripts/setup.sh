#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Karumio needs.
# Quick when everything is present: apt is only called for what is missing.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libqt6printsupport6
  libgl-dev libicu-dev libcsv-dev
  xvfb xauth
  fonts-ipafont-gothic fonts-ipafont-mincho fontconfig
  libcups2 libxkbcommon-x11-0
  poppler-utils
  clang libclang-rt-14-dev llvm   # sanitizer build of the tests, fuzzing (fuzz/README.md)
  qt6-translations-l10n x11-utils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get update -qq
  $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
