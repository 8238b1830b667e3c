#!/usr/bin/env bash
# Builds the packages into dist/:
#   plumesaver_<version>_amd64.deb    Debian's own tooling (debian/, dpkg-buildpackage) over a
#                                     copy of the working tree in build-package/
#   plumesaver-<version>-win64.zip    when the cross build build-win64/ exists
#   plumesaver-<version>-win32.zip    when the cross build build-win32/ exists
# The version is the one of project() in CMakeLists.txt; debian/changelog is written from
# NEWS, whose first entry must be that version. PLUME_PACKAGE_WINDOWS=0 skips the ZIPs;
# --windows-only makes only them.
set -euo pipefail
windows_only=0
[ "${1:-}" = --windows-only ] && windows_only=1
cd "$(dirname "$0")/.."
root=$PWD
version=$(sed -n 's/^project(plumesaver VERSION \([^ )]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "package: no version in CMakeLists.txt" >&2; exit 1; }
news_version=$(sed -n '1s/^plumesaver \([^ ]*\) .*/\1/p' NEWS)
[ "$news_version" = "$version" ] || {
  echo "package: NEWS starts with version '$news_version', the build is $version" >&2; exit 1; }
mkdir -p dist

# ---- the Debian package
if [ "$windows_only" = 0 ]; then
maintainer=$(sed -n 's/^Maintainer: //p' debian/control)
stage=build-package/plumesaver-$version
rm -rf build-package
mkdir -p "$stage"
# The sources as they are in the working tree: tracked and new files, not ignored ones.
git ls-files -z -co --exclude-standard | tar --null -T - --ignore-failed-read -cf - 2>/dev/null \
  | tar -C "$stage" -xf -

# debian/changelog from NEWS: each "plumesaver VERSION (DATE)" heading and its items.
awk -v maint="$maintainer" '
  function close_entry() { if (v != "") { printf "\n -- %s  %s\n\n", maint, date } }
  /^plumesaver [^ ]+ \([0-9-]+\)$/ {
    close_entry()
    v = $2; d = $3; gsub(/[()]/, "", d)
    cmd = "LC_ALL=C date -u -R -d " d " 2>/dev/null"; cmd | getline date; close(cmd)
    printf "plumesaver (%s) unstable; urgency=medium\n\n", v
    next
  }
  /^  / && v != "" { print; next }
  END { close_entry() }
' NEWS | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}' > "$stage/debian/changelog"

# Debhelper gives the build a home of its own: the compiler cache stays the user's, and
# paths below the copy hash as relative ones, as in the other builds.
export CCACHE_DIR=${CCACHE_DIR:-$(ccache -k cache_dir 2>/dev/null || echo "$HOME/.cache/ccache")}
export CCACHE_BASEDIR=$root/$stage CCACHE_NOHASHDIR=1
export DEB_BUILD_OPTIONS="noautodbgsym parallel=${JOBS:-$(nproc)} ${DEB_BUILD_OPTIONS:-}"
(cd "$stage" && dpkg-buildpackage -b -us -uc --no-sign >../dpkg-buildpackage.log 2>&1) || {
  tail -n 60 build-package/dpkg-buildpackage.log >&2; exit 1; }
arch=$(dpkg --print-architecture)
deb=plumesaver_${version}_$arch.deb
cp "build-package/$deb" dist/
echo "package: dist/$deb"
fi

# ---- the Windows ZIPs, from cross builds made by scripts/build-windows.sh
if [ "${PLUME_PACKAGE_WINDOWS:-1}" != 0 ] || [ "$windows_only" = 1 ]; then
  for pair in build-win64:win64 build-win32:win32; do
    dir=${pair%%:*} name=plumesaver-$version-${pair##*:}.zip
    [ -f "$dir/CMakeCache.txt" ] || continue
    # Only the saver and its decoding library go in: built here if they are not yet.
    cmake --build "$dir" --target plumesaver mpegdll >/dev/null
    rm -rf "$dir/package"
    (cd "$dir" && cpack -G ZIP --config CPackConfig.cmake >/dev/null)
    cp "$dir/package/$name" dist/
    echo "package: dist/$name"
  done
fi
