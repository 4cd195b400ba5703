#!/usr/bin/env bash
# Installs the Debian 12 packages the program, its build and its tests need.
# As root it installs what is missing with apt-get; as another user it prints the command.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libgl-dev
    fonts-ipafont-gothic fonts-ipafont-mincho
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    poppler-utils libcanberra-dev
    qt6-httpserver-dev qt6-websockets-dev libqrencode-dev chromium
    desktop-file-utils appstream dpkg-dev file
)
if [ -n "${STRIKEPAD_EXTRA_PACKAGES:-}" ]; then
    # shellcheck disable=SC2206
    packages+=(${STRIKEPAD_EXTRA_PACKAGES})
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages. Run this, then start again:"
    echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}"
    exit 1
fi

echo "Installing: ${missing[*]}"
apt-get update
DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
