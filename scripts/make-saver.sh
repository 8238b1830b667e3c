#!/bin/sh
# Makes a saver folder: a symbolic link to the runtime, named after the saver, beside that
# name's settings file, which lists the picture folders given.
#   plumesaver-make-saver DIR [--name NAME] [--title TITLE] [--interval SECONDS]
#                         [--xscreensaver] [PICTURE_FOLDER...]
#   plumesaver-make-saver --settings      the settings dialog of your own saver
#   plumesaver-make-saver --version
# Without picture folders, ~/Pictures is listed. --xscreensaver adds the saver to the
# programs: list of ~/.xscreensaver (once; the rest of the file is kept as it is).
# --settings opens the dialog of the saver in $XDG_DATA_HOME/plumesaver/saver (default
# ~/.local/share/...), made over ~/Pictures the first time.
# The runtime is $PLUME_RUNTIME, else the installed one, else build/bin/plumesaver.
set -eu
me=plumesaver-make-saver
usage() { sed -n '4,12p' "$0" | sed 's/^# \{0,1\}//'; exit "${1:-2}"; }
fail() { echo "$me: $*" >&2; exit 1; }

# The build's version, written in by CMake when it installs the script; in the source tree,
# read from the project line of CMakeLists.txt.
version="@PROJECT_VERSION@"
case $version in
  @*) version=$(sed -n 's/^project(plumesaver VERSION \([^ ]*\).*/\1/p' \
        "$(dirname "$(readlink -f "$0")")/../CMakeLists.txt" 2>/dev/null || true) ;;
esac

find_runtime() {
  [ -n "${PLUME_RUNTIME:-}" ] && { readlink -f "$PLUME_RUNTIME"; return; }
  here=$(cd "$(dirname "$(readlink -f "$0")")" && pwd)
  # The installed runtime (written in by CMake), beside this script in a build folder, else
  # in the build folder of the source tree this script is in.
  for candidate in "@PLUME_RUNTIME@" "$here/plumesaver" "$here/../build/bin/plumesaver"; do
    case $candidate in @*) continue ;; esac
    [ -x "$candidate" ] && { readlink -f "$candidate"; return; }
  done
  fail "no runtime found; set PLUME_RUNTIME"
}

# 'text' for sh, which the daemon starts its display modes with: a ' inside becomes '\''.
shell_quote() { printf "'%s'" "$(printf '%s' "$1" | sed "s/'/'\\\\''/g")"; }

# Adds ENTRY (the programs: item, already escaped for the resource file) for the saver at
# PATH to FILE: after the last item of its programs: list, so the indices of the items
# already there (the daemon's "selected:") stay. Nothing changes when the list already names
# PATH. Every byte outside the list is kept; the file is replaced in one rename.
add_to_xscreensaver() {
  file=$1 path=$2 entry=$3
  if [ ! -e "$file" ]; then
    printf 'programs:\t\\\n\t\t%s \\n\n' "$entry" > "$file"
    echo "xscreensaver: made $file with the saver in its programs: list"
    return
  fi
  [ -f "$file" ] || fail "$file is not a file"
  noeol=0
  [ -s "$file" ] && [ "$(tail -c 1 "$file" | od -An -c | tr -d ' ')" != '\n' ] && noeol=1
  tmp=$(mktemp "$file.XXXXXX")
  status=0
  PLUME_ENTRY=$entry PLUME_PATH=$path PLUME_QPATH=$(shell_quote "$path") \
  PLUME_NOEOL=$noeol awk '
    function continues(s,   n) {  # an odd number of backslashes at the end joins the next line
      sub(/[ \t]+$/, "", s); n = 0
      while (n < length(s) && substr(s, length(s) - n, 1) == "\\") n++
      return n % 2 == 1
    }
    function names(s, p,   i, before, after) {  # the line names path p as a word
      while ((i = index(s, p)) > 0) {
        before = i == 1 ? " " : substr(s, i - 1, 1)
        after = substr(s, i + length(p), 1)
        if (before ~ /[ \t"]/ && (after == "" || after ~ /[ \t]/)) return 1
        s = substr(s, i + 1)
      }
      return 0
    }
    { line[NR] = $0 }
    END {
      entry = ENVIRON["PLUME_ENTRY"]
      for (i = 1; i <= NR; i++) if (line[i] ~ /^[ \t]*programs:/) { s = i; break }
      if (s) {
        for (e = s; e < NR && continues(line[e]); e++) ;
        for (i = s; i <= e; i++)
          if (index(line[i], ENVIRON["PLUME_QPATH"]) || names(line[i], ENVIRON["PLUME_PATH"])) exit 3
      }
      for (i = 1; i <= NR; i++) {
        if (!s || i != e) { out(line[i], i); continue }
        last = line[e]
        if (e > s && last ~ /^[ \t]*$/) {             # the blank line that ends the list
          print "\t\t" entry " \\n\\"; out(last, i)
        } else if (continues(last)) {                 # the list runs to the end of the file
          print last; out("\t\t" entry " \\n", i)
        } else if (e == s && last ~ /^[ \t]*programs:[ \t]*$/) {  # an empty list
          print last " \\"; out("\t\t" entry " \\n", i)
        } else {                                      # the last item ends the list
          t = last; sub(/[ \t]+$/, "", t)
          print (t ~ /\\n$/ ? last "\\" : last " \\n\\"); out("\t\t" entry " \\n", i)
        }
      }
      if (!s) {
        if (NR && ENVIRON["PLUME_NOEOL"] == "1") printf "\n"
        printf "programs:\t\\\n\t\t%s \\n\n", entry
      }
    }
    function out(text, i) { printf (i == NR && ENVIRON["PLUME_NOEOL"] == "1" ? "%s" : "%s\n"), text }
  ' "$file" > "$tmp" || status=$?
  if [ "$status" = 3 ]; then
    rm -f "$tmp"
    echo "xscreensaver: $file already lists $path"
    return
  elif [ "$status" != 0 ]; then
    rm -f "$tmp"
    fail "could not read $file"
  fi
  chmod --reference="$file" "$tmp" 2>/dev/null || true
  mv "$tmp" "$file"
  echo "xscreensaver: added the saver to the programs: list of $file"
}

# make DIR NAME TITLE INTERVAL XSCREENSAVER FOLDER...
make_saver() {
  dir=$1 name=$2 title=$3 interval=$4 xss=$5
  shift 5
  runtime=$(find_runtime)
  case $name in */*|''|.|..) fail "--name wants a file name, not \"$name\"" ;; esac
  mkdir -p "$dir"
  dir=$(cd "$dir" && pwd)
  link=$dir/$name
  case $link in *"
"*|*\\*) fail "a saver path with a line break or a backslash cannot be named in ~/.xscreensaver" ;; esac
  ln -sfn "$runtime" "$link"
  settings=$link.002
  if [ ! -e "$settings" ]; then
    {
      # New savers list every picture format in the folders and their subfolders, and turn
      # photos upright by their orientation tag.
      printf '[Set]\nImageInterval=%s\nApplyOrientation=1\nAllPictureFolders=1\n\n[Pictures]\n' "$interval"
      for f in "$@"; do printf '%s=1\n' "$f"; done
    } > "$settings"
  fi
  [ -n "$title" ] || title=$(basename "$dir")
  # The daemon takes "TITLE" as the name it shows and hands the rest to sh.
  title=$(printf '%s' "$title" | tr -d '"\\')
  entry=$(printf '"%s"  %s -root' "$title" "$(shell_quote "$link")")
  echo "saver: $link"
  echo "settings: $settings"
  if [ "$xss" = 1 ]; then
    add_to_xscreensaver "$HOME/.xscreensaver" "$link" "$entry"
  else
    echo "programs: entry for ~/.xscreensaver (or run again with --xscreensaver to add it):"
    printf '\t\t%s \\n\\\n' "$entry"
  fi
}

[ $# -ge 1 ] || usage
case $1 in
  --version) echo "$me (plumesaver) $version"; exit 0 ;;
  -h|--help) usage 0 ;;
  --settings)
    [ $# -eq 1 ] || usage
    own=${XDG_DATA_HOME:-$HOME/.local/share}/plumesaver/saver
    if [ ! -e "$own/plumesaver" ]; then
      make_saver "$own" plumesaver "My pictures" 5 0 "$HOME/Pictures/" >/dev/null
    fi
    exec "$own/plumesaver" /c ;;
  -*) usage ;;
esac

dir=$1; shift
name=plumesaver title="" interval=5 xss=0 nfolders=0
# The picture folders are gathered as absolute paths, one per line, in a file of their own
# (sh has no arrays); a folder name with a line break is refused.
folders=$(mktemp)
trap 'rm -f "$folders"' EXIT
while [ $# -gt 0 ]; do
  case $1 in
    --name) [ $# -ge 2 ] || usage; name=$2; shift 2 ;;
    --title) [ $# -ge 2 ] || usage; title=$2; shift 2 ;;
    --interval) [ $# -ge 2 ] || usage; interval=$2; shift 2 ;;
    --xscreensaver) xss=1; shift ;;
    -h|--help) usage 0 ;;
    -*) usage ;;
    *) abs=$(cd "$1" && pwd) || fail "no folder $1"
       case $abs in *"
"*) fail "a folder name with a line break cannot be listed" ;; esac
       printf '%s/\n' "${abs%/}" >> "$folders"; nfolders=$((nfolders + 1)); shift ;;
  esac
done
[ "$nfolders" -gt 0 ] || printf '%s/\n' "$HOME/Pictures" >> "$folders"
set --
while IFS= read -r f; do set -- "$@" "$f"; done < "$folders"
make_saver "$dir" "$name" "$title" "$interval" "$xss" "$@"
