# Sourced by the scripts that build from Debian's source packages (the Windows libraries,
# the page's giflib): `prepare_apt` makes an apt configuration of the caller's own in
# `$apt_dir`, and `fetch PACKAGE` unpacks a package's source, Debian's patches applied, into
# `$src_dir/PACKAGE`.
#
# The source list is made from the machine's own apt sources, each `deb` entry taken as
# `deb-src`, so the sources come from wherever this machine's packages come from. The
# system's apt configuration, lists and caches are left as they are.

apt_ready=no
prepare_apt() {
  [ "$apt_ready" = yes ] && return
  mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  local system_list system_parts
  eval "$(apt-config shell system_list Dir::Etc::sourcelist/f system_parts Dir::Etc::sourceparts/d)"
  : >"$apt_dir/sources.list"
  rm -f "$apt_dir/sources.list.d/"*
  # One-line entries: "deb [options] URI SUITE COMPONENT..." becomes "deb-src ...".
  local f
  for f in "$system_list" "$system_parts"*.list; do
    [ -f "$f" ] || continue
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >>"$apt_dir/sources.list"
  done
  # deb822 entries: "Types: deb" becomes "Types: deb-src"; entries without deb are dropped.
  for f in "$system_parts"*.sources; do
    [ -f "$f" ] || continue
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
         { if (match($0, /(^|\n)Types:[^\n]*/)) {
             types = substr($0, RSTART, RLENGTH)
             if (types !~ /[: ]deb( |$)/ || $0 ~ /\nEnabled: *no/) next
             sub(/Types:[^\n]*/, "Types: deb-src")
             print } }' "$f" >"$apt_dir/sources.list.d/$(basename "$f")"
  done
  cat >"$apt_dir/apt.conf" <<EOF
Dir::Etc::sourcelist "$apt_dir/sources.list";
Dir::Etc::sourceparts "$apt_dir/sources.list.d";
Dir::State::Lists "$apt_dir/lists";
Dir::Cache "$apt_dir/cache";
Dir::Cache::pkgcache "";
Dir::Cache::srcpkgcache "";
APT::Sandbox::User "$(id -un)";
Acquire::Languages "none";
EOF
  export APT_CONFIG=$apt_dir/apt.conf
  echo "Reading the source package lists (from this machine's apt sources)"
  # A source without source packages fails its part alone; the packages wanted are then
  # looked for in the others.
  apt-get update -q -o APT::Get::List-Cleanup=false >"$apt_dir/update.log" 2>&1 ||
    echo "warning: apt-get update had failures (see $apt_dir/update.log)"
  apt_ready=yes
}

# fetch PACKAGE: unpacks the newest version of its source that can be had into
# src/PACKAGE; sets `tree` and `version`. (A mirror may list an update whose files it
# does not have: the versions are tried newest first.)
fetch() {
  local package=$1 candidate
  for candidate in $(apt-cache showsrc --only-source "$package" 2>/dev/null |
    awk '/^Version:/ { print $2 }' | sort -urV); do
    rm -rf "${src_dir:?}/$package"
    mkdir -p "$src_dir/$package"
    if (cd "$src_dir/$package" &&
      apt-get source -q --only-source "$package=$candidate" >fetch.log 2>&1); then
      version=$candidate
      tree=$(find "$src_dir/$package" -mindepth 1 -maxdepth 1 -type d | head -n 1)
      return
    fi
    echo "$package $candidate: $(grep -m1 '^E:' "$src_dir/$package/fetch.log" || true)"
  done
  echo "cannot fetch the source package $package from the apt sources" >&2
  exit 1
}
