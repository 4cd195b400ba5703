#!/usr/bin/env bash
# Remakes the PNG icons of the hicolor theme (dist/icons/hicolor) from the SVG icon.
# Needs the Debian package librsvg2-bin.
set -euo pipefail
cd "$(dirname "$0")/../dist/icons"
for size in 16 32 48 64 128 256; do
    mkdir -p "hicolor/${size}x${size}/apps"
    rsvg-convert -w "$size" -h "$size" jp.kelvora.Strikepad.svg \
        -o "hicolor/${size}x${size}/apps/jp.kelvora.Strikepad.png"
done
