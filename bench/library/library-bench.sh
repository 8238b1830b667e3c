#!/bin/sh
# The photo library over a large tree: the walk against find, the refresh of an unchanged
# index, the index's bytes per picture, and the saver's first picture and memory against a
# saver over 3 pictures. One line per figure, with its goal beside it.
#   bench/library/library-bench.sh [COUNT] [STARTS] [BUILD_DIR]
# COUNT pictures (default 1000000) in COUNT / 100 folders, made in a temporary folder on the
# local disk (hard links: a million files take a hundred files' bytes) and removed at the end.
set -eu
count=${1:-1000000}
starts=${2:-8}
build=${3:-build}
bench="$build/bench/library_bench"
for f in "$bench" "$build/bin/plumesaver" "$build/bin/plumesaver-library"; do
  [ -x "$f" ] || { echo "library-bench: $f is missing (build library_bench plumesaver plumesaver-library)" >&2; exit 1; }
done
dir=$(mktemp -d "${TMPDIR:-/var/tmp}/plume-library-XXXXXX")
trap 'rm -rf "$dir"' EXIT
trap 'exit 1' INT TERM
nice "$bench" "$dir" "$count" "$starts"
