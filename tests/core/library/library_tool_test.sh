#!/usr/bin/env bash
# plumesaver-library over a saver the test makes: refresh, status (plain and JSON), list, and
# a picture added between two refreshes. Usage: library_tool_test.sh TOOL
set -euo pipefail
tool=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CACHE_HOME="$work/cache" XDG_STATE_HOME="$work/state" XDG_CONFIG_HOME="$work/config" LC_ALL=C
fail() { echo "FAIL: $*"; exit 1; }

mkdir -p "$work/saver/pics/2024" "$work/saver/pics/.hidden"
printf 'x' > "$work/saver/pics/a.jpg"
printf 'x' > "$work/saver/pics/2024/b.png"
printf 'x' > "$work/saver/pics/.hidden/c.jpg"
printf 'x' > "$work/saver/pics/notes.txt"
printf '[Set]\r\nAllPictureFolders=1\r\nRandomImage=1\r\n[Pictures]\r\n%s=1\r\n' "$work/saver/pics/" > "$work/saver/show.002"

out=$("$tool" "$work/saver/show" refresh) || fail "refresh failed: $out"
[[ $out == *"2 pictures added"* ]] || fail "refresh says: $out"
json=$("$tool" "$work/saver/show.002" status --json) || fail "status --json failed"
python3 - "$json" <<'PY' || fail "status --json: $json"
import json, sys
s = json.loads(sys.argv[1])
assert s["pictures"] == 2 and s["folders"] == 2 and s["unread"] == 2 and s["unreachable"] == 0, s
assert s["last_walk"] is not None, s
PY
list=$("$tool" "$work/saver/show" list)
[ "$list" = "$work/saver/pics/2024/b.png
$work/saver/pics/a.jpg" ] || fail "list says: $list"

printf 'x' > "$work/saver/pics/2024/d.jpg"
"$tool" "$work/saver/show" refresh >/dev/null
"$tool" "$work/saver/show" status | grep -qx "pictures: 3" || fail "status after a new picture: $("$tool" "$work/saver/show" status)"
[ "$("$tool" "$work/saver/show" list --json | python3 -c 'import json,sys; print(len(json.load(sys.stdin)))')" = 3 ] ||
  fail "list --json"
"$tool" "$work/saver/show" bogus 2>/dev/null && fail "a wrong command succeeded"
[ "$("$tool" --version)" = "plumesaver-library (plumesaver) $("$tool" --version | sed 's/.* //')" ] || fail "--version"
echo "plumesaver-library: as expected"
