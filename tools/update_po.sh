#!/usr/bin/env bash
# Brings the translations in po/ up to date with the English texts they translate: the
# manual pages and the Windows zip's README (through po4a), the desktop menu entry and the AppStream metadata (through
# xgettext). Writes po/glimmerletterkite.pot and merges it into every po/LANG.po of
# po/LINGUAS; new or changed texts then wait there, untranslated or fuzzy, for a
# translator. The build makes the translated files from po/ (see packaging/CMakeLists.txt).
#
# Usage: tools/update_po.sh   (needs po4a and gettext)
set -euo pipefail
cd "$(dirname "$0")/.."
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
pages=(packaging/glimmerletterkite.6 packaging/glimmerletterkite-replay.6)
metainfo=packaging/org.glimmerletterkite.glimmerletterkite.metainfo.xml.in
po4a-updatepo -f man -M UTF-8 $(printf -- '-m %s ' "${pages[@]}") -p "$tmp/man.pot" \
  --package-name glimmerletterkite 2>&1 | grep -v deprecated || true
po4a-updatepo -f text -M UTF-8 -m packaging/windows/README.txt.in -p "$tmp/readme.pot" \
  --package-name glimmerletterkite 2>&1 | grep -v deprecated || true
xgettext --its=/usr/share/gettext/its/metainfo.its --from-code=UTF-8 -o "$tmp/metainfo.pot" \
  "$metainfo"
xgettext -L Desktop -o "$tmp/desktop.pot" packaging/glimmerletterkite.desktop
msgcat --use-first -o po/glimmerletterkite.pot "$tmp/man.pot" "$tmp/readme.pot" "$tmp/metainfo.pot" \
  "$tmp/desktop.pot"
for lang in $(cat po/LINGUAS); do
  if [ -f "po/$lang.po" ]; then
    msgmerge -q --update --backup=none "po/$lang.po" po/glimmerletterkite.pot
  else
    msginit -i po/glimmerletterkite.pot -o "po/$lang.po" -l "$lang" --no-translator
  fi
done
