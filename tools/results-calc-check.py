#!/usr/bin/python3
"""Checks that LibreOffice Calc reads the standings copied as a table as the results CSV.

The copied forms and the results files of one competition are kept by the results tests in
tests/results/clipboard/ (kojin.*, dantai.*: .tsv the clipboard's text/plain, .html its
text/html, .csv the results file "CSVで保存" writes). A headless Calc converts each to CSV:
- the tab-separated text, every column read as text, must give exactly the cells of the
  results file;
- the HTML table must give what Calc gives for the results file itself (Calc reads numbers
  from both, so "930.0" shows as 930 in either). HTML holds no tab: Calc reads one, written
  as &#9;, as a blank, as a browser shows it, so a tab in a results cell is a blank there.
Needs libreoffice-calc-nogui (not a build dependency). Exit status 1 on a difference.
"""
import csv
import glob
import io
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FIXTURES = os.path.join(ROOT, "tests", "results", "clipboard")
# UTF-8 CSV out, every text quoted, cells as shown.
OUT_FILTER = "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true,true,true"
TEXT_COLUMNS = "/".join("%d/2" % c for c in range(1, 21))
IN_FILTERS = {
    ".tsv": "Text - txt - csv (StarCalc):9,34,76,1," + TEXT_COLUMNS + ",0,false,false,false,false,false",
    ".html": "HTML (StarCalc)",
    ".csv": "Text - txt - csv (StarCalc):44,34,64,1,,0,false,false,false,false,false",
}


def calc_cells(path, work, profile):
    suffix = os.path.splitext(path)[1]
    # Calc takes the filter from the option, the name only has to be its own.
    source = os.path.join(work, "in" + suffix.replace(".tsv", ".txt"))
    shutil.copyfile(path, source)
    out = os.path.join(work, "out")
    subprocess.run(["soffice", "--headless", "--norestore", "-env:UserInstallation=file://" + profile,
                    "--infilter=" + IN_FILTERS[suffix], "--convert-to", OUT_FILTER, "--outdir", out, source],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open(os.path.join(out, "in.csv"), encoding="utf-8", newline="") as f:
        cells = list(csv.reader(f))
    os.remove(os.path.join(out, "in.csv"))
    return cells


def file_cells(path):
    with open(path, "rb") as f:
        text = f.read().decode("cp932")
    return list(csv.reader(io.StringIO(text, newline="")))


def main():
    work = tempfile.mkdtemp(prefix="strikepad-calc-")
    profile = os.path.join(work, "profile")
    failed = False
    try:
        for csv_path in sorted(glob.glob(os.path.join(FIXTURES, "*.csv"))):
            stem = os.path.splitext(csv_path)[0]
            name = os.path.basename(stem)
            results = file_cells(csv_path)
            tsv = calc_cells(stem + ".tsv", work, profile)
            html = calc_cells(stem + ".html", work, profile)
            calc_file = calc_cells(csv_path, work, profile)
            calc_file_html = [[cell.replace("\t", " ") for cell in row] for row in calc_file]
            for what, got, want in (("text/plain", tsv, results), ("text/html", html, calc_file_html)):
                if got == want:
                    print("%s %s: the same %d rows" % (name, what, len(got)))
                else:
                    failed = True
                    print("%s %s differs:" % (name, what))
                    for g, w in zip(got, want):
                        if g != w:
                            print("  Calc:    %r\n  results: %r" % (g, w))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
