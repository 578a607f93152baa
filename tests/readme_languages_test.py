#!/usr/bin/env python3
"""The English and the Russian README say the same thing: the same sections at the same
levels in the same order, the same code blocks (commands, and what the program prints)
word for word, the same pictures, and each links to the other at its top.

Usage: readme_languages_test.py README.md README.ru.md
"""
import re
import sys


def outline(text):
    """The headings' levels, the code blocks and the pictures, in the order they come."""
    headings, blocks, pictures = [], [], []
    lines = text.split("\n")
    i = 0
    previous_blank = True
    while i < len(lines):
        line = lines[i]
        if line.startswith("```"):
            end = i + 1
            while end < len(lines) and not lines[end].startswith("```"):
                end += 1
            blocks.append("\n".join(lines[i + 1:end]))
            i = end + 1
            previous_blank = False
            continue
        if previous_blank and line.startswith("    "):
            # An indented code block: up to the first line that is neither blank nor indented.
            end = i
            while end < len(lines) and (lines[end].startswith("    ") or not lines[end].strip()):
                end += 1
            block = lines[i:end]
            while block and not block[-1].strip():
                block.pop()
            blocks.append("\n".join(block))
            i = end
            previous_blank = True
            continue
        heading = re.match(r"(#+) \S", line)
        if heading:
            headings.append(len(heading[1]))
        pictures += re.findall(r"!\[[^\]]*\]\(([^)\s]+)\)|<img src=\"([^\"]+)\"", line)
        previous_blank = not line.strip()
        i += 1
    # A picture's Russian counterpart (NAME-ru.png, the page with its Russian controls)
    # stands for it.
    pictures = [re.sub(r"-ru(\.\w+)$", r"\1", a or b) for a, b in pictures]
    return headings, blocks, pictures


def differences(english, russian):
    """What differs between the two READMEs, as lines for a reader; none when they agree."""
    out = []
    (en_headings, en_blocks, en_pictures) = outline(english)
    (ru_headings, ru_blocks, ru_pictures) = outline(russian)
    if en_headings != ru_headings:
        out.append(f"section levels differ: English {en_headings}, Russian {ru_headings}")
    for n in range(max(len(en_blocks), len(ru_blocks))):
        en = en_blocks[n] if n < len(en_blocks) else "(none)"
        ru = ru_blocks[n] if n < len(ru_blocks) else "(none)"
        if en != ru:
            out.append(f"code block {n + 1} differs:\n--- English\n{en}\n--- Russian\n{ru}")
            break
    if en_pictures != ru_pictures:
        out.append(f"pictures differ: English {en_pictures}, Russian {ru_pictures}")
    if "(README.ru.md)" not in "\n".join(english.split("\n")[:5]):
        out.append("the English README does not link to README.ru.md at its top")
    if "(README.md)" not in "\n".join(russian.split("\n")[:5]):
        out.append("the Russian README does not link to README.md at its top")
    return out


def self_check():
    """The comparison sees a missing section, a changed command and a missing link."""
    english = "# A\n\n[ru](README.ru.md)\n\n## B\n\nRun:\n\n    ./build.sh run\n\n## C\n"
    russian = "# А\n\n[en](README.md)\n\n## Б\n\nЗапуск:\n\n    ./build.sh run\n\n## В\n"
    assert differences(english, russian) == [], differences(english, russian)
    faults = {
        "section": russian.replace("\n## В\n", "\n"),
        "level": russian.replace("## В", "### В"),
        "command": russian.replace("./build.sh run", "./build.sh test"),
        "command missing": russian.replace("    ./build.sh run\n", "./build.sh run\n"),
        "link": russian.replace("[en](README.md)", "en"),
    }
    for name, wrong in faults.items():
        assert differences(english, wrong), f"a {name} fault went unseen"


def main(argv):
    if len(argv) != 3:
        sys.exit(__doc__)
    self_check()
    with open(argv[1], encoding="utf-8") as f:
        english = f.read()
    with open(argv[2], encoding="utf-8") as f:
        russian = f.read()
    found = differences(english, russian)
    for line in found:
        print(line)
    headings, blocks, pictures = outline(english)
    print(f"{len(headings)} sections, {len(blocks)} code blocks, {len(pictures)} pictures compared")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
