#!/bin/sh
# The Debian package holds exactly the expected files and links (directories aside), the
# programs on the PATH and the runtime are executable, and its control fields name the
# build's version.
#   package_contents_test.sh DEB EXPECTED_LIST VERSION
set -eu
deb=$1 expected=$2 version=$3
[ -f "$deb" ] || { echo "FAIL: no package $deb (scripts/package.sh makes it)"; exit 1; }
failures=0
listing=$(dpkg-deb -c "$deb")
actual=$(printf '%s\n' "$listing" | awk '$1 !~ /^d/ { $1 = $2 = $3 = $4 = $5 = ""; sub(/^ +/, ""); print }' | sort)
if ! diff_out=$(printf '%s\n' "$actual" | diff -u "$expected" -); then
  echo "FAIL: the package's files differ from $expected:"; printf '%s\n' "$diff_out"; failures=$((failures + 1))
fi
for p in ./usr/bin/plumesaver-make-saver ./usr/bin/plumesaver-settings ./usr/bin/plumesaver-library ./usr/bin/plumescreen-render \
         ./usr/bin/plumesaver-idle ./usr/libexec/plumesaver/plumesaver; do
  printf '%s\n' "$listing" | awk -v p="$p" '$6 == p && $1 ~ /^-rwxr-xr-x/ { found = 1 } END { exit !found }' ||
    { echo "FAIL: $p is not an executable file of mode 755"; failures=$((failures + 1)); }
done
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || { echo "FAIL: package version is not $version"; failures=$((failures + 1)); }
[ "$(basename "$deb")" = "plumesaver_${version}_$(dpkg-deb -f "$deb" Architecture).deb" ] ||
  { echo "FAIL: the file name does not carry the version"; failures=$((failures + 1)); }
[ "$failures" = 0 ] && echo "package contents: as expected"
exit "$failures"
