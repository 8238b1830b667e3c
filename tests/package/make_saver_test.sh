#!/bin/sh
# plumesaver-make-saver and ~/.xscreensaver: for each shape of the file (none, no programs:
# list, a list ended by a blank line, by its last item, running to the end of the file, an
# empty list, no line break at the end), the saver, in a folder with spaces and a quote in
# its name, is added once at the end of the list; a second run changes nothing; every line
# outside the list is kept byte for byte; the added item is the quoted entry printed
# without --xscreensaver.
#   make_saver_test.sh MAKE_SAVER
set -eu
tool=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" PLUME_RUNTIME="$work/runtime"
mkdir -p "$HOME" "$work/pics"
printf '#!/bin/sh\n' > "$PLUME_RUNTIME"; chmod +x "$PLUME_RUNTIME"
dir="$work/my savers/Tom's show"
link="$dir/plumesaver"
failures=0
fail() { echo "FAIL [$case]: $*"; failures=$((failures + 1)); }

# The entry the tool prints for the programs: list, and its item text alone.
printed=$(sh "$tool" "$dir" --title "Holiday" "$work/pics" | sed -n '/^programs: entry/{n;p;}')
item=$(printf '%s' "$printed" | sed -e 's/^[[:space:]]*//' -e 's/[[:space:]]*\\n\\$//')
expected_item="\"Holiday\"  '$work/my savers/Tom'\\''s show/plumesaver' -root"
[ "$item" = "$expected_item" ] || { case=printed; fail "entry <$item>, expected <$expected_item>"; }
[ -L "$link" ] && [ "$(readlink "$link")" = "$PLUME_RUNTIME" ] || { case=link; fail "no link to the runtime"; }
grep -qx "$work/pics/=1" "$link.002" || { case=settings; fail "the picture folder is not listed"; }

# The items of the programs: list as the daemon reads them: the logical line joined at each
# backslash-newline, split at each \n.
items() {
  awk '/^[ \t]*programs:/ { on = 1 } on { l = $0; c = sub(/\\$/, "", l); v = v l; if (!c) exit }
       END { sub(/^[ \t]*programs:/, "", v); n = split(v, a, /\\n/)
             for (i = 1; i <= n; i++) { t = a[i]; gsub(/^[ \t]+|[ \t]+$/, "", t); if (t != "") print t } }' "$1"
}
# The file without its programs: list.
outside() {
  awk '/^[ \t]*programs:/ { on = 1 } on { c = /\\[ \t]*$/; if (!c) on = 0; next } { print }' "$1"
}

tab=$(printf '\t')
check() {  # check CASE CONTENT-OR-"none" [listed]: "listed" when the file already names the saver
  case=$1
  file="$HOME/.xscreensaver"
  rm -f "$file"
  [ "$2" = none ] || printf '%b' "$2" > "$file"
  before_items=""; before_outside=""
  if [ -e "$file" ]; then before_items=$(items "$file"); cp "$file" "$work/before"; before_outside=$(outside "$file"); fi
  sh "$tool" "$dir" --title Holiday --xscreensaver "$work/pics" >/dev/null || fail "first run failed"
  cp "$file" "$work/once"
  sh "$tool" "$dir" --title Holiday --xscreensaver "$work/pics" >/dev/null || fail "second run failed"
  cmp -s "$file" "$work/once" || fail "the second run changed the file"
  after_items=$(items "$file")
  want=$(printf '%s\n%s' "$before_items" "$expected_item" | sed '/^$/d')
  [ "${3:-}" = listed ] && want=$before_items
  [ "$after_items" = "$want" ] || fail "items:
$after_items
expected:
$want"
  [ "$(outside "$file")" = "$before_outside" ] || fail "lines outside the list changed"
  # Byte for byte: the file before is a prefix/suffix split of the file after, around the list.
  if [ -e "$work/before" ] && grep -q programs: "$work/before"; then
    head_lines=$(awk '/^[ \t]*programs:/ { print NR - 1; exit }' "$work/before")
    [ "$(head -n "$head_lines" "$work/before" | od -c)" = "$(head -n "$head_lines" "$file" | od -c)" ] ||
      fail "the bytes before the list changed"
    tail_before=$(awk '/^[ \t]*programs:/ { on = 1 } on && !/\\[ \t]*$/ { on = 0; tail = 1; next } tail { print }' "$work/before" | od -c)
    tail_after=$(awk '/^[ \t]*programs:/ { on = 1 } on && !/\\[ \t]*$/ { on = 0; tail = 1; next } tail { print }' "$file" | od -c)
    [ "$tail_before" = "$tail_after" ] || fail "the bytes after the list changed"
    if [ "$(tail -c 1 "$work/before" | od -An -c | tr -d ' ')" != '\n' ]; then
      [ "$(tail -c 1 "$file" | od -An -c | tr -d ' ')" != '\n' ] || fail "a line break was added at the end"
    fi
  fi
  rm -f "$work/before"
}

settings='timeout:\t0:10:00\nlock:\t\tFalse\nmode:\t\tone\nselected:\t1\n'
check "no file" none
check "no programs: list" "${settings}pointerPollTime:    0:00:05\n"
check "list ended by a blank line" "${settings}programs:\t\t\t\t\t      \\\\\n\t\t\t\tmaze --root\t\t\t    \\\\n\\\\\n- GL: \t\t\t\tsuperquadrics --root\t\t    \\\\n\\\\\n\n\npointerPollTime:    0:00:05\n"
check "list ended by its last item" "${settings}programs:\t\\\\\n\t\tmaze --root \\\\n\\\\\n\t\tqix -root \\\\n\nfade: False\n"
check "one item on the programs: line" "${settings}programs: qix -root\nfade: False\n"
check "list running to the end of the file" "${settings}programs:\t\\\\\n\t\tmaze --root \\\\n\\\\\n"
check "empty list" "${settings}programs:\nfade: False\n"
check "no line break at the end" "${settings}fade: False"
check "list at the end, no line break" "${settings}programs:\t\\\\\n\t\tmaze --root \\\\n"
# A saver listed by hand without quotes (as older read-mes showed) counts as listed.
check "listed by hand" "programs: \"Mine\" $link -root \\\\n\n" listed

[ "$failures" = 0 ] && echo "make-saver: all cases passed"
exit "$failures"
