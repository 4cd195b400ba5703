#!/usr/bin/env bash
# What a packager checks, on the build in build/ (scripts/test.sh makes it): installs into a
# temporary root, validates the desktop entry and the AppStream metainfo there, builds the
# Debian package with CPack and checks its file list, its Depends and lintian's verdict.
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
    share/doc/strikepad/copyright
    share/doc/strikepad/changelog.gz
    share/man/man1/strikepad.1.gz
    share/man/ja/man1/strikepad.1.gz
    share/lintian/overrides/strikepad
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
# The changelog's latest entry is this version.
version=$(dpkg-deb -f "$deb" Version)
zcat "$root/usr/share/doc/strikepad/changelog.gz" | head -1 | grep -qF "strikepad ($version)" ||
    fail "the changelog's latest entry is not version $version"

echo "== lintian"
# Errors and warnings fail; the package's own overrides (each justified there) are honoured.
tags=$(lintian --tag-display-limit 0 "$deb" 2>&1 | grep -E '^[EW]: ' || true)
if [ -n "$tags" ]; then
    echo "$tags" >&2
    fail "lintian reports errors or warnings"
fi
echo "check-package: the installed tree and the package hold what they must"
