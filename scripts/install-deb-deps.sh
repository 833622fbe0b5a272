#!/usr/bin/env bash
# Installs what building and checking the Debian package needs, when any
# is missing: debhelper, dpkg-dev and lintian, then the Build-Depends of
# debian/control (apt-get build-dep reads them from the tree). Runs
# apt-get as root, or through sudo.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "$(id -u)" -eq 0 ]; then
  sudo=""
elif command -v sudo >/dev/null 2>&1; then
  sudo="sudo"
else
  sudo="no-sudo"
fi
export DEBIAN_FRONTEND=noninteractive
updated=no
apt_update() {
  if [ "$sudo" = no-sudo ]; then
    echo "install-deb-deps: not root and no sudo: run this script as root" >&2
    exit 1
  fi
  [ "$updated" = yes ] || $sudo apt-get update -qq
  updated=yes
}

missing=()
for p in debhelper dpkg-dev lintian; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  apt_update
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if ! dpkg-checkbuilddeps >/dev/null 2>&1; then
  echo "installing the build dependencies of debian/control"
  apt_update
  $sudo apt-get build-dep -y -qq --no-install-recommends ./
fi
