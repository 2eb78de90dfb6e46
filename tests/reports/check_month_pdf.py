#!/usr/bin/env python3
"""No text of a month's report is drawn over another, in either variant.

A month of the demo plant (30 days of 2,000 carcasses, the size on which a conformity text split at
the page end was seen over the page footer on 9 of 2,830 pages) is rendered by `r13 render` to PDF
in variants 7 and 6; poppler's word boxes (pdftotext -bbox) of every page are read back and no two
words of a page may share any part of their boxes. The plant is made once under WORK_DIR and reused
while `r13 plantdb check` accepts it.

Usage: check_month_pdf.py R13_TOOL WORK_DIR. Exit 0 passed, 1 failed, 77 pdftotext missing.
"""

import concurrent.futures
import os
import re
import shutil
import subprocess
import sys
import time

SKIPPED = 77
DAYS, CARCASSES, SEED = 30, 2000, 1
USER, PASSWORD = "MONTH", "month-check-only"
# Word boxes of neighbouring texts may touch; they overlap when they share more than this (points).
TOLERANCE = 0.01
WORD = re.compile(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">(.*?)</word>')
CHUNK = 250  # pages read by one pdftotext run


def environment():
    env = {k: v for k, v in os.environ.items()
           if k not in ("R13_CONFIG", "PGPASSWORD", "DISPLAY") and not k.startswith("LC_")}
    env.update(QT_QPA_PLATFORM="offscreen", LANG="pt_BR.UTF-8", R13_DB_PASSWORD=PASSWORD)
    return env


def run(command, env):
    done = subprocess.run(command, env=env, capture_output=True, text=True)
    if done.returncode != 0:
        raise AssertionError(f"{' '.join(command)} exited {done.returncode}: {done.stderr.strip()}")
    return done.stdout


def plant(tool, work, env):
    path = os.path.join(work, f"month-{DAYS}x{CARCASSES}.db")
    if os.path.exists(path) and subprocess.run([tool, "plantdb", "check", path], env=env,
                                               capture_output=True).returncode == 0:
        return path
    if os.path.exists(path):
        os.remove(path)
    run([tool, "plantdb", "create", path, "--days", str(DAYS), "--carcasses-per-day", str(CARCASSES),
         "--seed", str(SEED), "--db-user", USER], env)
    return path


def page_count(pdf):
    info = run(["pdfinfo", pdf], os.environ)
    return int(re.search(r"^Pages:\s+(\d+)", info, re.M).group(1))


def overlaps_in(pdf, first, last):
    """(page, word, word) for every pair of overlapping words of pages first..last."""
    html = run(["pdftotext", "-bbox", "-f", str(first), "-l", str(last), pdf, "-"], os.environ)
    found = []
    page = first - 1
    for chunk in html.split("<page ")[1:]:
        page += 1
        words = sorted(((float(m[1]), float(m[2]), float(m[3]), float(m[4]), m[5])
                        for m in WORD.finditer(chunk)), key=lambda w: w[1])
        for i, a in enumerate(words):
            for b in words[i + 1:]:
                if b[1] >= a[3] - TOLERANCE:
                    break  # sorted by top: no later word reaches up into a
                if b[0] < a[2] - TOLERANCE and a[0] < b[2] - TOLERANCE:
                    found.append((page, a[4], b[4]))
    return found


def check(pdf, pool):
    pages = page_count(pdf)
    chunks = [(first, min(first + CHUNK - 1, pages)) for first in range(1, pages + 1, CHUNK)]
    found = []
    for part in pool.map(lambda c: overlaps_in(pdf, *c), chunks):
        found.extend(part)
    return pages, found


def main():
    if not shutil.which("pdftotext") or not shutil.which("pdfinfo"):
        print("SKIP: pdftotext or pdfinfo (poppler-utils) missing")
        return SKIPPED
    tool, work = sys.argv[1], sys.argv[2]
    os.makedirs(work, exist_ok=True)
    env = environment()
    started = time.monotonic()
    db = plant(tool, work, env)
    failed = False
    with concurrent.futures.ThreadPoolExecutor(max_workers=min(4, os.cpu_count() or 1)) as pool:
        for variant in ("7", "6"):
            pdf = os.path.join(work, f"month-v{variant}.pdf")
            run([tool, "render", "--db", db, "--user", USER, "--variant", variant, "--no-slaughter-range",
                 "--pdf", pdf], env)
            pages, found = check(pdf, pool)
            bad_pages = sorted({page for page, _, _ in found})
            print(f"variant {variant}: {pages} pages, {len(bad_pages)} with words drawn over others")
            for page, a, b in found[:10]:
                print(f"  page {page}: '{a}' over '{b}'")
            failed = failed or bool(found)
    print(f"{time.monotonic() - started:.0f} s")
    return 1 if failed else 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except AssertionError as e:
        print(f"FAIL: {e}")
        sys.exit(1)
