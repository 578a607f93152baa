# Sourced by the Wine tests: `wine_env WINE_DIR` runs Windows programs in a Wine prefix of
# the build tree's own (WINE_DIR/prefix), made on first use (in about 10 s) without the Mono
# and Gecko prompts, with its user's folders (Pictures among them) in WINE_DIR/home instead
# of the real home. Also sets `wine_pictures`, the Wine user's Pictures folder.
wine_env() {
  local dir=$1
  mkdir -p "$dir/home"
  # Wine's menu builder, which would copy Start menu entries into the home's desktop menus,
  # is off.
  export WINEPREFIX=$dir/prefix HOME=$dir/home WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
  # One test makes the prefix while another waits for it. A prefix made by another Wine
  # (one that ran no 32-bit programs before wine32 came, say) cannot start programs under
  # this one: it is made afresh.
  local made_by
  made_by="$(wine --version 2>/dev/null)$([ -x /usr/lib/wine/wine ] && echo ' with wine32')"
  (
    flock 9
    if [ -f "$WINEPREFIX/system.reg" ] && [ "$(cat "$dir/prefix.made-by" 2>/dev/null)" != "$made_by" ]; then
      echo "making the Wine prefix $WINEPREFIX afresh, for $made_by"
      wineserver -k 2>/dev/null
      rm -rf "$WINEPREFIX"
    fi
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      echo "making the Wine prefix $WINEPREFIX"
      wine wineboot --init >/dev/null 2>&1
      wineserver -w
      echo "$made_by" >"$dir/prefix.made-by"
    fi
  ) 9>"$dir/prefix.lock"
  # Nothing of an earlier test's runs: the next program starts a fresh Wine desktop, on the
  # display it is given (if any).
  wineserver -k 2>/dev/null
  wineserver -w
  local user
  for user in "$WINEPREFIX"/drive_c/users/*; do
    [ "${user##*/}" = Public ] || wine_pictures=$user/Pictures
  done
  [ -f "$WINEPREFIX/system.reg" ] && [ -d "$wine_pictures" ]
}

# unpack_zip ZIP DIR CMAKE: the zip's Glimmerletterkite folder as DIR/Glimmerletterkite.
unpack_zip() {
  rm -rf "$2"
  mkdir -p "$2"
  (cd "$2" && "$3" -E tar xf "$1") && [ -f "$2/Glimmerletterkite/glimmerletterkite.exe" ]
}

# The Windows path of a file of this machine (Wine's drive Z: is /).
windows_path() { echo "Z:${1//\//\\}"; }
