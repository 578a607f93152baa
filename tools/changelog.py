#!/usr/bin/env python3
"""Makes the Debian and RPM changelogs and the AppStream release notes from CHANGELOG.md (in the
form of keepachangelog.com: "## [VERSION] - YYYY-MM-DD" headings, "### Kind" groups of
"- " items), and checks that its newest release is the version being built.

Usage:
  changelog.py debian CHANGELOG.md VERSION MAINTAINER OUT
  changelog.py rpm CHANGELOG.md VERSION MAINTAINER OUT
  changelog.py appstream CHANGELOG.md VERSION METAINFO_IN OUT
      (OUT is METAINFO_IN with its empty <releases/> replaced by the releases)
"""
import datetime
import email.utils
import re
import sys
import textwrap
from xml.sax.saxutils import escape

RELEASE = re.compile(r"^## \[(?P<version>[^\]]+)\](?: - (?P<date>\d{4}-\d{2}-\d{2}))?\s*$")
GROUP = re.compile(r"^### (?P<kind>.+?)\s*$")


def plain(text):
    """Markdown inline markup as plain text: links' words, code without its backticks."""
    text = re.sub(r"\[([^\]]+)\]\([^)]*\)", r"\1", text)
    return text.replace("`", "")


def releases(path):
    """[(version, date, [(kind, [item, ...]), ...]), ...], newest first, Unreleased left out."""
    out = []
    current = None
    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    for line in lines:
        release = RELEASE.match(line)
        if release:
            current = None
            if release["version"].lower() == "unreleased":
                continue
            if not release["date"]:
                sys.exit(f"{path}: release {release['version']} has no date")
            current = (release["version"], release["date"], [])
            out.append(current)
            continue
        if current is None:
            continue
        group = GROUP.match(line)
        if group:
            current[2].append((group["kind"], []))
        elif line.startswith("- "):
            if not current[2]:
                sys.exit(f"{path}: an item of {current[0]} before any '### ' group")
            current[2][-1][1].append(line[2:].strip())
        elif line.startswith("  ") and line.strip() and current[2] and current[2][-1][1]:
            current[2][-1][1][-1] += " " + line.strip()
    if not out:
        sys.exit(f"{path}: no release")
    return out


def check_version(all_releases, version, path):
    if all_releases[0][0] != version:
        sys.exit(f"{path}: the newest release is {all_releases[0][0]}, but the version being "
                 f"built is {version}: add a section for it")


def debian(all_releases, maintainer, name="glimmerletterkite"):
    if not re.fullmatch(r"[^<>]+ <[^<>@\s]+@[^<>@\s]+>", maintainer):
        sys.exit(f"the maintainer must be 'Name <address>', not '{maintainer}'")
    text = []
    for version, date, groups in all_releases:
        text.append(f"{name} ({version}) unstable; urgency=medium\n\n")
        for kind, items in groups:
            for item in items:
                item = plain(item)
                if item[:1].isupper() and item[1:2].islower():  # "The ..." but not "DOS"
                    item = item[0].lower() + item[1:]
                text.append(textwrap.fill(f"{kind}: {item}", width=78,
                                          initial_indent="  * ", subsequent_indent="    ",
                                          break_on_hyphens=False) + "\n")
        when = datetime.datetime.fromisoformat(date + "T00:00:00+00:00")
        text.append(f"\n -- {maintainer}  {email.utils.format_datetime(when)}\n\n")
    return "".join(text).rstrip("\n") + "\n"


def rpm(all_releases, maintainer, release="1"):
    """The %changelog of an RPM package: the newest release first, each item a "- " line."""
    if not re.fullmatch(r"[^<>]+ <[^<>@\s]+@[^<>@\s]+>", maintainer):
        sys.exit(f"the maintainer must be 'Name <address>', not '{maintainer}'")
    text = []
    for version, date, groups in all_releases:
        when = datetime.date.fromisoformat(date)
        text.append(f"* {when:%a %b %d %Y} {maintainer} - {version}-{release}\n")
        for kind, items in groups:
            for item in items:
                line = f"{kind}: {plain(item)}".replace("%", "%%")  # rpm's macros begin with %
                text.append(textwrap.fill(line, width=78, initial_indent="- ",
                                          subsequent_indent="  ", break_on_hyphens=False) + "\n")
        text.append("\n")
    return "".join(text).rstrip("\n") + "\n"


def appstream(all_releases, indent="  "):
    out = ["<releases>"]
    for version, date, groups in all_releases:
        out.append(f'{indent * 2}<release version="{escape(version)}" date="{date}">')
        out.append(f"{indent * 3}<description>")
        for kind, items in groups:
            out.append(f"{indent * 4}<p>{escape(kind)}:</p>")
            out.append(f"{indent * 4}<ul>")
            for item in items:
                out.append(f"{indent * 5}<li>{escape(plain(item))}</li>")
            out.append(f"{indent * 4}</ul>")
        out.append(f"{indent * 3}</description>")
        out.append(f"{indent * 2}</release>")
    out.append(f"{indent}</releases>")
    return "\n".join(out)


def main(argv):
    if len(argv) != 6 or argv[1] not in ("debian", "rpm", "appstream"):
        sys.exit(__doc__)
    what, path, version, extra, out_path = argv[1:]
    all_releases = releases(path)
    check_version(all_releases, version, path)
    if what == "debian":
        text = debian(all_releases, extra)
    elif what == "rpm":
        text = rpm(all_releases, extra)
    else:
        with open(extra, encoding="utf-8") as f:
            template = f.read()
        if template.count("<releases/>") != 1:
            sys.exit(f"{extra}: wants one empty <releases/> to fill")
        text = template.replace("<releases/>", appstream(all_releases))
    with open(out_path, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main(sys.argv)
