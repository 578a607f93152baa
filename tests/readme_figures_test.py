#!/usr/bin/env python3
"""The sizes the READMEs give for what the build makes (the page's one file, plain and
gzip-compressed; the Windows zips and installers) are the build's own, within 5 %: a change
that makes them grow or shrink by more has the READMEs say so too. A figure whose file is
not built is left out; with none of them built, the test is skipped (77).

Usage: readme_figures_test.py SOURCE_DIR WEB_DIR WINDOWS_DIR
"""
import gzip
import os
import re
import sys

TOLERANCE = 0.05


def number(text):
    """1,788,186 or 1 788 186 (no-break spaces) as a number."""
    return int(re.sub(r"[,\u00a0 ]", "", text))


def main():
    source, web, windows = sys.argv[1:4]
    page = os.path.join(web, "glimmerletterkite.html")
    sizes = {}
    if os.path.exists(page):
        data = open(page, "rb").read()
        sizes["page"] = len(data) / 1024
        sizes["page gzip"] = len(gzip.compress(data, 9)) / 1024
    for what, name in [("zip x86_64", "glimmerletterkite-windows-x86_64.zip"),
                       ("zip i686", "glimmerletterkite-windows-i686.zip"),
                       ("installer x86_64", "glimmerletterkite-setup-x86_64.exe"),
                       ("installer i686", "glimmerletterkite-setup-i686.exe")]:
        path = os.path.join(windows, name)
        if os.path.exists(path):
            sizes[what] = os.path.getsize(path)
    if not sizes:
        print("neither the page nor the Windows build is built: skipped")
        return 77
    digits = r"(\d[\d,\u00a0]*\d|\d)"
    # What each README says, in its words: (pattern, the figures its groups are).
    said = {
        "README.md": [
            (r"\| the one file under [^|]*\| (\d+) KB, (\d+) KB", ["page", "page gzip"]),
            (rf"the 64-bit zip is {digits} bytes, the 32-bit one {digits}, the installers\s+"
             rf"{digits} and {digits} bytes",
             ["zip x86_64", "zip i686", "installer x86_64", "installer i686"]),
        ],
        "README.ru.md": [
            (r"\| один файл [^|]*\| (\d+) КБ, (\d+) КБ", ["page", "page gzip"]),
            (rf"64-разрядный архив — {digits}\s+байт, 32-разрядный — {digits}, установщики —\s+"
             rf"{digits} и {digits}",
             ["zip x86_64", "zip i686", "installer x86_64", "installer i686"]),
        ],
    }
    failures = 0
    for readme, figures in said.items():
        text = open(os.path.join(source, readme), encoding="utf-8").read()
        for pattern, names in figures:
            found = re.search(pattern, text)
            if not found:
                print(f"FAIL: {readme} no longer gives the figures of {', '.join(names)}")
                failures += 1
                continue
            for name, value in zip(names, found.groups()):
                if name not in sizes:
                    continue
                given, built = number(value), sizes[name]
                if abs(given - built) > TOLERANCE * built:
                    print(f"FAIL: {readme} gives {given} for the {name}; the build makes {built:.0f}")
                    failures += 1
                else:
                    print(f"ok: {readme}: the {name}, {given} (built: {built:.0f})")
    print(f"{failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
