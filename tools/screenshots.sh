#!/usr/bin/env bash
# Remakes the manual's pictures (doc/manual/images/*.png) from the program's real windows on
# the sample competition (doc/sample.csv), under a virtual X display.
# Needs the build (scripts/test.sh) and the Debian package xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build --preset default --target strikepad_screenshots
out=doc/manual/images
mkdir -p "$out"
# A fixed screen and the X11 platform: the pictures show the real fonts and style.
QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=1 LANG=ja_JP.UTF-8 \
    xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" \
    build/tools/screenshots/strikepad_screenshots "$out" doc/sample.csv
# The network page at a phone's size, by headless Chromium (Debian package chromium).
cmake --build --preset default --target strikepad_webshot
QT_QPA_PLATFORM=offscreen build/tools/screenshots/strikepad_webshot "$out/web.png" doc/sample.csv
