#!/bin/sh
# Each Windows ZIP in dist/ holds, in one folder named like the ZIP, the saver, its
# decoding library, an example settings file and a read-me that names the version and says
# how to install it and how to make a second saver. Skipped (77) when dist/ has no ZIP.
#   windows_zip_test.sh DIST VERSION
set -eu
dist=$1 version=$2
found=0 failures=0
for bits in 64 32; do
  zip=$dist/plumesaver-$version-win$bits.zip
  [ -f "$zip" ] || continue
  found=1
  top=plumesaver-$version-win$bits
  names=$(unzip -Z1 "$zip" | grep -v '/$' | sort)
  want=$(printf '%s\n' "$top/README.txt" "$top/mpegdll.dll" "$top/plumesaver.002" "$top/plumesaver.scr" | sort)
  [ "$names" = "$want" ] || { echo "FAIL: $zip holds:"; echo "$names"; failures=$((failures + 1)); }
  readme=$(unzip -p "$zip" "$top/README.txt" | tr -d '\r')
  for phrase in "plumesaver $version" 'choose "Install"' "Windows folder" "Another saver" "Rename a copy of plumesaver.scr"; do
    printf '%s\n' "$readme" | tr '\n' ' ' | grep -qF "$phrase" || { echo "FAIL: the read-me of $zip lacks \"$phrase\""; failures=$((failures + 1)); }
  done
  unzip -p "$zip" "$top/plumesaver.002" | grep -q '^\[Pictures\]' || { echo "FAIL: no example settings in $zip"; failures=$((failures + 1)); }
done
[ "$found" = 1 ] || { echo "skipped: no Windows ZIP in $dist"; exit 77; }
[ "$failures" = 0 ] && echo "Windows ZIPs: as expected"
exit "$failures"
