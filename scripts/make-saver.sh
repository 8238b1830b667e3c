#!/usr/bin/env bash
# Makes a saver folder: a symbolic link to the runtime, named after the saver, beside that
# name's settings file, which lists the picture folders given.
#   make-saver.sh DIR [--name NAME] [--interval SECONDS] [PICTURE_FOLDER...]
# Without picture folders, ~/Pictures is listed. The runtime is $PLUME_RUNTIME, else the
# installed one beside this script's prefix, else build/bin/plumesaver of this repository.
set -euo pipefail
usage() { sed -n '2,6p' "$0" | sed 's/^# \{0,1\}//'; exit 2; }
[ $# -ge 1 ] || usage
dir=$1; shift
name=plumesaver
interval=5
folders=()
while [ $# -gt 0 ]; do
  case $1 in
    --name) name=$2; shift 2 ;;
    --interval) interval=$2; shift 2 ;;
    -h|--help) usage ;;
    *) folders+=("$(cd "$1" && pwd)/"); shift ;;
  esac
done
[ ${#folders[@]} -gt 0 ] || folders=("$HOME/Pictures/")

here=$(cd "$(dirname "$(readlink -f "$0")")" && pwd)
runtime=${PLUME_RUNTIME:-}
for candidate in "$here/../libexec/plumesaver/plumesaver" "$here/../build/bin/plumesaver"; do
  [ -n "$runtime" ] && break
  [ -x "$candidate" ] && runtime=$(readlink -f "$candidate")
done
[ -n "$runtime" ] || { echo "make-saver: no runtime found; set PLUME_RUNTIME" >&2; exit 1; }

mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
ln -sfn "$runtime" "$dir/$name"
settings="$dir/$name.002"
if [ ! -e "$settings" ]; then
  {
    # New savers list every picture format in the folders and their subfolders, and turn
    # photos upright by their orientation tag.
    printf '[Set]\nImageInterval=%s\nApplyOrientation=1\nAllPictureFolders=1\n\n[Pictures]\n' "$interval"
    for f in "${folders[@]}"; do printf '%s=1\n' "$f"; done
  } > "$settings"
fi
echo "saver: $dir/$name"
echo "settings: $settings"
echo "~/.xscreensaver programs: entry:   \"Plume picture show\" $dir/$name -root"
