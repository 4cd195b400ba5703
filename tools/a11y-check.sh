#!/usr/bin/env bash
# Reads the real program's accessibility tree over AT-SPI, as a screen reader does, under a
# virtual X display: the score sheet's context menu, opened by the Menu key, must be in the
# tree with its items, and every button, field, table and heading of the main window must
# have a name. Not part of the suite (the suite checks the same through Qt's interfaces).
#
# Needs the build (scripts/test.sh) and the Debian packages xvfb, dbus-x11, xdotool,
# at-spi2-core, python3-pyatspi.
# Usage: tools/a11y-check.sh [display number, default 99]
set -uo pipefail
cd "$(dirname "$0")/.."
program=$PWD/build/src/strikepad
display=":${1:-99}"
[ -x "$program" ] || { echo "no $program: build first (scripts/test.sh)"; exit 2; }
[ -x /usr/libexec/at-spi-bus-launcher ] || { echo "missing at-spi2-core"; exit 2; }

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    [ -n "${DBUS_SESSION_BUS_PID:-}" ] && kill "$DBUS_SESSION_BUS_PID" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

export HOME=$work/home XDG_RUNTIME_DIR=$work/run DISPLAY=$display
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset XDG_CONFIG_HOME XDG_DATA_HOME
export PATH=/usr/bin:/bin:/usr/sbin:/sbin
Xvfb "$display" -screen 0 1600x1200x24 >/dev/null 2>&1 &
pids+=($!)
sleep 1
eval "$(dbus-launch --sh-syntax)"
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
pids+=($!)
sleep 2
printf 'No,Club,Name,HC,G1,G2,G3\r\n1,A,\x8eR\x93c\x91\xbe\x98Y,30,100,100,100\r\n' >"$work/sheet.csv"
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb LANG=ja_JP.UTF-8 \
    "$program" "$work/sheet.csv" >"$work/program.log" 2>&1 &
pids+=($!)
window=""
for _ in $(seq 20); do
    window=$(xdotool search --name "sheet.csv" 2>/dev/null | head -1)
    [ -n "$window" ] && break
    sleep 0.5
done
xdotool windowfocus --sync "$window"
sleep 0.5
xdotool key Menu
sleep 1

python3 - <<'PY'
import sys
import pyatspi

NAMED = {"push button", "check box", "radio button", "text", "table", "column header",
         "image", "tool bar", "menu item", "page tab"}
app = next((a for a in pyatspi.Registry.getDesktop(0) if a and "strikepad" in (a.name or "")), None)
if app is None:
    sys.exit("FAIL: the program is not on the accessibility bus")
unnamed, popups = [], []

def walk(acc, path, depth=0):
    if acc is None or depth > 12:
        return
    role, name = acc.getRoleName(), (acc.name or "").strip()
    here = path + "/" + role
    if role == "popup menu" and acc.parent == app:
        popups.append([c.name for c in acc if c is not None and c.getRoleName() == "menu item"])
    if role in NAMED and not name and acc.getState().contains(pyatspi.STATE_SHOWING):
        unnamed.append(here)
    count = min(acc.childCount, 40) if role == "table" else acc.childCount
    for i in range(count):
        walk(acc.getChildAtIndex(i), here, depth + 1)

walk(app, "")
failed = False
if any("コピー" in items for items in popups):
    print("ok:   the open context menu and its items:", ", ".join(next(i for i in popups if "コピー" in i)))
else:
    print("FAIL: no open context menu with its items below the application")
    failed = True
if unnamed:
    print("FAIL: without a name:\n      " + "\n      ".join(unnamed))
    failed = True
else:
    print("ok:   every button, field, table and heading has a name")
sys.exit(1 if failed else 0)
PY
