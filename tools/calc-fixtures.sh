#!/usr/bin/env bash
# Remakes the score files that LibreOffice Calc writes, for the reader's tests
# (tests/files/calc/). Needs Debian's libreoffice-calc-nogui (not a build dependency):
#     apt-get install --no-install-recommends libreoffice-calc-nogui
#
# A small competition sheet, typed as a club would type it in Calc, is exported with the
# filter "Text - txt - csv (StarCalc)" and its token options: field separator 44 (comma),
# text delimiter 34 (double quote), character set 64 (Japanese Shift-JIS) or 76 (UTF-8),
# the rest as the export dialog offers them (text cells quoted only when they must be).
# Calc ends lines with the platform's line end, LF on Linux, and has no option for another;
# the CR LF files, as Calc on Windows writes them, are the LF files with every LF turned
# into CR LF (no cell of the sheet holds a line break).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/tests/files/calc"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

# The sheet as a flat OpenDocument spreadsheet: text cells, numbers as numbers, empty cells.
row() {
    printf '    <table:table-row>\n'
    for cell in "$@"; do
        if [[ -z "$cell" ]]; then
            printf '     <table:table-cell/>\n'
        elif [[ "$cell" =~ ^-?[0-9]+$ ]]; then
            printf '     <table:table-cell office:value-type="float" office:value="%s"><text:p>%s</text:p></table:table-cell>\n' "$cell" "$cell"
        else
            cell="${cell//&/'&amp;'}"
            cell="${cell//</'&lt;'}"
            printf '     <table:table-cell office:value-type="string"><text:p>%s</text:p></table:table-cell>\n' "$cell"
        fi
    done
    printf '    </table:table-row>\n'
}
{
    cat <<'HEAD'
<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
 <office:body>
  <office:spreadsheet>
   <table:table table:name="大会">
HEAD
    row "ﾚｰﾝ#" "所　属" "氏　名" "ﾊﾝﾃﾞｨ" "1G" "2G" "3G"
    row 1 "北町クラブ" "佐藤　花子" 10 180 195 201
    row 1 "北町クラブ" "田中　一郎" -5 212 168 190
    row 2 "ボウル〜ズ" "山田　太郎" "" 150 "" 176
    row 3 'チーム"R"' "鈴木　ﾐﾅ" 0 300 99 0
    row "" "" "" "" "" "" ""
    row 4 "南" "伊藤" 8 "" "" ""
    cat <<'TAIL'
   </table:table>
  </office:spreadsheet>
 </office:body>
</office:document>
TAIL
} >"$work/taikai.fods"

export_csv() { # charset token, name
    soffice -env:UserInstallation="file://$work/profile" --headless --convert-to \
        "csv:Text - txt - csv (StarCalc):44,34,$1" --outdir "$work/$2" "$work/taikai.fods" >/dev/null
    cp "$work/$2/taikai.csv" "$out/$2-lf.csv"
    sed 's/$/\r/' "$out/$2-lf.csv" >"$out/$2-crlf.csv"
}
export_csv 64 shift_jis
export_csv 76 utf-8
rm -f "$out/VERSION"
soffice --version >"$out/made-with.txt"
ls -l "$out"
