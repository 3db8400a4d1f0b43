#!/usr/bin/env bash
# Installs every Debian package the project needs. Idempotent: when everything
# is already installed it only asks dpkg and returns in well under a second.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libsqlite3-dev sqlite3
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev
  libcurl4-openssl-dev ca-certificates
  nlohmann-json3-dev libcli11-dev
  libpng-dev
  fonts-dejavu-core
  xvfb xauth time
  libhiredis-dev redis-server wrk nginx libcli11-dev libsystemd-dev
  clang libclang-rt-14-dev
  lintian desktop-file-utils appstream librsvg2-bin systemd init-system-helpers
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}" >&2
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
