#!/usr/bin/env bash
# Types Japanese into the real program through a real input method (ibus with the Anthy
# engine) under a virtual X display, and checks where the text landed: the conversion's
# confirming Enter, a commit without composition (full-width Latin mode) and a click on
# another cell while composing. Not part of the suite: it needs a session bus, ibus and
# timing of its own.
#
# Needs the build (scripts/test.sh) and the Debian packages xvfb, dbus-x11, xdotool, ibus,
# ibus-anthy, python3-gi, gir1.2-ibus-1.0.
# Usage: tools/ime-check.sh [display number, default 99]
set -uo pipefail
cd "$(dirname "$0")/.."
program=$PWD/build/src/strikepad
display=":${1:-99}"
[ -x "$program" ] || { echo "no $program: build first (scripts/test.sh)"; exit 2; }
for tool in Xvfb dbus-launch xdotool ibus-daemon iconv; do
    command -v "$tool" >/dev/null || { echo "missing $tool (see the packages above)"; exit 2; }
done

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    [ -n "${DBUS_SESSION_BUS_PID:-}" ] && kill "$DBUS_SESSION_BUS_PID" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# A home of its own: ibus, its settings and the program's store and recovery copies.
export HOME=$work/home XDG_RUNTIME_DIR=$work/run DISPLAY=$display
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset XDG_CONFIG_HOME XDG_DATA_HOME
# The engine is a Python program of Debian's: no other python3 before it.
export PATH=/usr/bin:/bin:/usr/sbin:/sbin
Xvfb "$display" -screen 0 1600x1200x24 >/dev/null 2>&1 &
pids+=($!)
sleep 1
eval "$(dbus-launch --sh-syntax)"
ibus-daemon -d -r -t refresh --xim >/dev/null 2>&1
sleep 3

# mode N: Anthy's input mode (0 Hiragana, 4 full-width Latin), the engine started anew.
mode() {
    gsettings set org.freedesktop.ibus.engine.anthy.common input-mode "$1"
    local engine
    engine=$(pgrep -u "$(id -u)" -f "ibus-anthy/engine/main.py" || true)
    [ -n "$engine" ] && kill $engine
    sleep 1
    ibus engine xkb:us::eng && ibus engine anthy
    sleep 2
}

# A sheet: row 1 holds 山田太郎, rows 2 and 3 have no name yet.
printf 'No,Club,Name,HC,G1,G2,G3\r\n1,A,\x8eR\x93c\x91\xbe\x98Y,30,100,100,100\r\n2,B,,0,100,100,100\r\n3,C,,0,100,100,100\r\n' \
    >"$work/sheet.csv"

# run STEPS...: starts the program on the sheet, plays the steps (key:NAME, click:X,Y in the
# main window, or text typed at 150 ms a key) and prints the recovery copy's rows.
run() {
    rm -rf "$HOME/.local/share/strikepad"
    QT_IM_MODULE=ibus XMODIFIERS=@im=ibus QT_QPA_PLATFORM=xcb LANG=ja_JP.UTF-8 \
        "$program" "$work/sheet.csv" >"$work/program.log" 2>&1 &
    local app=$! window=""
    for _ in $(seq 20); do
        window=$(xdotool search --name "sheet.csv" 2>/dev/null | head -1)
        [ -n "$window" ] && break
        sleep 0.5
    done
    sleep 1
    xdotool windowfocus --sync "$window"
    for step in "$@"; do
        case $step in
        key:*) xdotool key --delay 150 "${step#key:}" ;;
        click:*) xy=${step#click:}; xdotool mousemove --window "$window" "${xy%,*}" "${xy#*,}" click 1 ;;
        *) xdotool type --delay 150 "$step" ;;
        esac
        sleep 0.3
    done
    sleep 4 # the recovery copy follows the typing
    kill "$app"
    wait "$app" 2>/dev/null
    for copy in "$HOME"/.local/share/strikepad/recovery/*.csv; do
        [ -f "$copy" ] && tr -d '\032\r' <"$copy" | iconv -f CP932 -t UTF-8 -c | sed -n '2,4p'
    done
}

failures=0
check() { # what expected-rows... < actual
    local what=$1 actual
    shift
    actual=$(cat)
    if [ "$actual" == "$(printf '%s\n' "$@")" ]; then
        echo "ok:   $what"
    else
        echo "FAIL: $what"; echo "$actual" | sed 's/^/      /'
        failures=$((failures + 1))
    fi
}

mode 0
# The row with 山田太郎 starts like the converted text: the confirming Enter must not move there.
run click:120,74 yamada key:space key:Return key:Return suzuki key:Return key:Return |
    check "confirming Enter keeps the row" "1,A,山田太郎,30,100,100,100" "2,B,山田,すずき,100,100,100" "3,C,,0,100,100,100"
run click:120,74 yamada click:120,94 suzuki key:Return key:Return |
    check "a click commits the composition first" "1,A,山田太郎,30,100,100,100" "2,B,やまだ,0,100,100,100" "3,C,すずき,0,100,100,100"
mode 4
run click:120,74 ab key:Return |
    check "commit without composition" "1,A,山田太郎,30,100,100,100" "2,B,ａｂ,0,100,100,100" "3,C,,0,100,100,100"
ibus exit >/dev/null 2>&1
exit $((failures > 0))
