#!/usr/bin/env bash
# What a packager checks, on the build in build/ (scripts/test.sh makes it): installs into a
# temporary root, validates the desktop entry and the AppStream metainfo there, builds the
# Debian package with CPack and checks its file list and its Depends.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
app=jp.kelvora.Strikepad

fail() {
    echo "check-package: $*" >&2
    exit 1
}

# Every file the installed tree and the package must hold, below the prefix /usr.
expected=(
    bin/strikepad
    "share/applications/$app.desktop"
    "share/metainfo/$app.metainfo.xml"
    "share/icons/hicolor/scalable/apps/$app.svg"
    share/strikepad/sample.csv
)
for size in 16 32 48 64 128 256; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/$app.png")
done
while IFS= read -r f; do
    expected+=("share/strikepad/manual/$f")
done < <(cd doc/manual && find . -type f -printf '%P\n' | sort)

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

echo "== install into $root"
DESTDIR="$root" cmake --install "$build" --prefix /usr >/dev/null
for f in "${expected[@]}"; do
    [ -f "$root/usr/$f" ] || fail "the installed tree lacks /usr/$f"
done
[ -x "$root/usr/bin/strikepad" ] || fail "/usr/bin/strikepad is not executable"
cmp -s doc/sample.csv "$root/usr/share/strikepad/sample.csv" || fail "the installed sample differs"

echo "== desktop-file-validate"
desktop-file-validate "$root/usr/share/applications/$app.desktop"
echo "== appstreamcli validate"
appstreamcli validate --no-net "$root/usr/share/metainfo/$app.metainfo.xml"

echo "== cpack -G DEB"
rm -f "$build"/strikepad_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
debs=("$build"/strikepad_*_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single strikepad_*.deb"
deb=${debs[0]}
echo "$deb"

listing=$(dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./||')
for f in "${expected[@]}"; do
    grep -qxF "usr/$f" <<<"$listing" || fail "the package lacks /usr/$f"
done

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for p in libqt6widgets6 libqt6printsupport6 libqt6gui6 libqt6core6 qt6-qpa-plugins qt6-translations-l10n \
    fonts-ipafont-gothic fonts-ipafont-mincho libcanberra0; do
    grep -qE "(^|, )$p( |,|$)" <<<"$depends" || fail "Depends does not name $p"
done
[ "$(dpkg-deb -f "$deb" Package)" = strikepad ] || fail "the package is not named strikepad"
echo "check-package: the installed tree and the package hold what they must"
