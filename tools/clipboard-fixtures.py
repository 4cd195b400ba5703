#!/usr/bin/python3
"""Remakes the clipboard texts of tables that spreadsheets produce (tests/sheet/clipboard/),
read by the block paste's tests.

Needs Debian's libreoffice-calc-nogui and python3-uno (not build dependencies):
    apt-get install --no-install-recommends libreoffice-calc-nogui python3-uno
Run with the system Python, which has the uno module: /usr/bin/python3 tools/clipboard-fixtures.py

calc-*.txt: LibreOffice Calc itself. A headless Calc fills a sheet with each case's cells (texts
as texts, numbers as numbers), selects them, copies them with .uno:Copy and the script takes the
clipboard's "text/plain;charset=utf-16" flavour, the text Calc gives other programs, and stores
it as UTF-8. Calc (7.4) writes a tab or a line break inside a cell as a blank, quotes nothing
and ends every row with LF.

excel-*.txt: the form Excel and the online spreadsheets put on the clipboard, which Calc does not
make: rows end with CR LF, a cell holding a tab, a line break or a double quote is quoted with
its quotes doubled. Written here from the same cells by that rule.
"""
import os
import subprocess
import sys
import tempfile
import time

import uno
from com.sun.star.beans import PropertyValue

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "tests", "sheet", "clipboard")

# Each case: rows of cells for a three-game sheet (lane, affiliation, name, handicap, 3 games).
CASES = {
    "plain": [
        [1, "北町クラブ", "佐藤　花子", 10, 180, 195, 201],
        [1, "北町クラブ", "田中　一郎", -5, 212, 168, 190],
        [2, "ボウル〜ズ", "山田　太郎", "", 150, "", 176],
    ],
    "tab": [[3, "チーム\tR", "鈴木　ﾐﾅ", 0, 300, 99, 0]],
    "multiline": [[4, "南", "伊藤\n二郎", 8, "", "", ""]],
    "score": [[5, "東", "高木", 0, 180, 301, 200], [6, "東", "林", "1O", 150, 160, 170]],
    "wide": [[7, "西", "森", 0, 100, 100, 100, 100]],
    "rows": [[r, "中央", "選手%d" % r, 0, 100 + r, 110 + r, 120 + r] for r in range(1, 6)],
    "blank": [[8, "Kita Club", "Tom Smith ", 0, 150, 160, 170]],
    "unmappable": [[9, "北", "김한", 0, 100, 100, 100]],
    "surrogate": [[10, "北", "𠮷田", 0, 100, 100, 100]],
}


def prop(name, value):
    p = PropertyValue()
    p.Name = name
    p.Value = value
    return p


def excel_text(rows):
    def cell(v):
        t = "" if v == "" else str(v)
        if any(c in t for c in '\t\r\n"'):
            return '"' + t.replace('"', '""') + '"'
        return t

    return "".join("\t".join(cell(v) for v in row) + "\r\n" for row in rows)


def main():
    os.makedirs(OUT, exist_ok=True)
    profile = tempfile.mkdtemp(prefix="strikepad-calc-")
    pipe = "strikepad_clip_%d" % os.getpid()
    office = subprocess.Popen(
        ["soffice", "--headless", "--invisible", "--norestore", "--nologo",
         "-env:UserInstallation=file://" + profile, "--accept=pipe,name=%s;urp;" % pipe],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        local = uno.getComponentContext()
        resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
        for _ in range(120):
            try:
                ctx = resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
                break
            except Exception:
                time.sleep(0.5)
        else:
            sys.exit("Calc did not start")
        smgr = ctx.ServiceManager
        desktop = smgr.createInstanceWithContext("com.sun.star.frame.Desktop", ctx)
        dispatcher = smgr.createInstanceWithContext("com.sun.star.frame.DispatchHelper", ctx)
        clipboard = smgr.createInstanceWithContext("com.sun.star.datatransfer.clipboard.SystemClipboard", ctx)
        for name, rows in CASES.items():
            doc = desktop.loadComponentFromURL("private:factory/scalc", "_blank", 0, (prop("Hidden", True),))
            sheet = doc.Sheets.getByIndex(0)
            for r, row in enumerate(rows):
                for c, v in enumerate(row):
                    cell = sheet.getCellByPosition(c, r)
                    if isinstance(v, int):
                        cell.setValue(v)
                    elif v != "":
                        cell.setString(v)
            width = max(len(row) for row in rows)
            controller = doc.getCurrentController()
            controller.select(sheet.getCellRangeByPosition(0, 0, width - 1, len(rows) - 1))
            dispatcher.executeDispatch(controller.Frame, ".uno:Copy", "", 0, ())
            contents = clipboard.getContents()
            text = None
            for flavor in contents.getTransferDataFlavors():
                if flavor.MimeType.startswith("text/plain;charset=utf-16"):
                    text = contents.getTransferData(flavor)
            if text is None:
                sys.exit("Calc put no text on the clipboard for " + name)
            with open(os.path.join(OUT, "calc-%s.txt" % name), "wb") as f:
                f.write(text.encode("utf-8", "surrogatepass"))
            with open(os.path.join(OUT, "excel-%s.txt" % name), "wb") as f:
                f.write(excel_text(rows).encode("utf-8"))
            doc.close(True)
        with open(os.path.join(OUT, "made-with.txt"), "w") as f:
            f.write("calc-*.txt: %s, copied with .uno:Copy (text/plain;charset=utf-16, stored as UTF-8)\n"
                    % desktop_version(smgr, ctx))
            f.write("excel-*.txt: written by tools/clipboard-fixtures.py by the rule in its header\n")
    finally:
        office.kill()
        office.wait()
        subprocess.run(["rm", "-rf", profile])


def desktop_version(smgr, ctx):
    provider = smgr.createInstanceWithContext("com.sun.star.configuration.ConfigurationProvider", ctx)
    access = provider.createInstanceWithArguments(
        "com.sun.star.configuration.ConfigurationAccess", (prop("nodepath", "/org.openoffice.Setup/Product"),))
    return "LibreOffice Calc " + access.getByName("ooSetupVersionAboutBox")


if __name__ == "__main__":
    main()
