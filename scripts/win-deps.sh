#!/usr/bin/env bash
# win-deps.sh ARCH (x86_64 or i686): builds libjpeg-turbo, giflib and mpg123 (with out123)
# for Windows as static libraries from the Debian source packages of the very versions the
# Linux build uses, once, into a cache outside any build tree, and prints that folder.
# A new package version gets a folder of its own, so it is built afresh.
set -euo pipefail
arch=${1:?usage: win-deps.sh x86_64|i686}
case "$arch" in x86_64|i686) ;; *) echo "win-deps: unknown architecture $arch" >&2; exit 2 ;; esac
here=$(cd "$(dirname "$0")/.." && pwd)
triple=$arch-w64-mingw32
toolchain=$here/cmake/toolchains/mingw-$arch.cmake

# Source package and version of each library the Linux build links.
version() { dpkg-query -W -f='${source:Version}' "$1"; }
jpeg_v=$(version libjpeg62-turbo-dev)
gif_v=$(version libgif-dev)
mpg_v=$(version libmpg123-dev)
key="jpeg-${jpeg_v}_gif-${gif_v}_mpg123-${mpg_v}"
key=${key//[:~+]/-}

root=${XDG_CACHE_HOME:-$HOME/.cache}/plumesaver/win-deps
prefix=$root/$arch/$key
if [ -f "$prefix/.complete" ]; then echo "$prefix"; exit 0; fi

log() { echo "win-deps($arch): $*" >&2; }
# The unpacked sources are shared by both architectures.
sources=$root/sources/$key
fetch() {  # fetch PACKAGE VERSION: unpacks (with Debian's patches) into $sources/PACKAGE
  local pkg=$1 ver=$2
  [ -d "$sources/$pkg" ] && return 0
  log "fetching the $pkg $ver source package"
  local tmp; tmp=$(mktemp -d "$root/fetch.XXXXXX")
  if ! (cd "$tmp" && apt-get source -qq "$pkg=$ver" >/dev/null 2>"$tmp/apt.log"); then
    # Some mirrors lack the upstream signature (.asc) the source description lists, and
    # dpkg-source then refuses to unpack. Fetch the other files through apt, each checked
    # against the hash in the archive's signed index, and unpack by hand as dpkg-source would.
    rm -rf "$tmp"; tmp=$(mktemp -d "$root/fetch.XXXXXX")
    local uri name size hash
    while read -r uri name size hash; do
      uri=${uri//\'/}
      /usr/lib/apt/apt-helper download-file "$uri" "$tmp/$name" "$hash" >/dev/null 2>&1 && continue
      [[ "$name" == *.asc ]] && continue
      echo "win-deps: cannot fetch $name of the $pkg source package (did scripts/setup.sh add the deb-src entries?)" >&2
      exit 1
    done < <(apt-get source --print-uris -qq "$pkg=$ver" | grep "^'")
    local orig deb dir=$tmp/$pkg-unpacked
    orig=$(ls "$tmp"/*.orig.tar.*[!c] | head -n1)
    deb=$(ls "$tmp"/*.debian.tar.* | head -n1)
    mkdir -p "$dir"
    tar -xf "$orig" -C "$dir" --strip-components=1
    rm -rf "$dir/debian"
    tar -xf "$deb" -C "$dir"
    if [ -f "$dir/debian/patches/series" ]; then
      local patch
      while read -r patch _; do
        [ -n "$patch" ] && [[ "$patch" != \#* ]] || continue
        patch -s -p1 -d "$dir" < "$dir/debian/patches/$patch"
      done < "$dir/debian/patches/series"
    fi
  fi
  mkdir -p "$sources"
  mv "$(find "$tmp" -mindepth 1 -maxdepth 1 -type d -name "$pkg-*" | head -n1)" "$sources/$pkg"
  rm -rf "$tmp"
}
mkdir -p "$root"
fetch libjpeg-turbo "$jpeg_v"
fetch giflib "$gif_v"
fetch mpg123 "$mpg_v"

rm -rf "$prefix"
mkdir -p "$prefix/include" "$prefix/lib/pkgconfig"
work=$(mktemp -d "$root/$arch.build.XXXXXX")
trap 'rm -rf "$work"' EXIT
jobs=$(nproc)

log "libjpeg-turbo"
cmake -S "$sources/libjpeg-turbo" -B "$work/jpeg" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
  -DWITH_TURBOJPEG=OFF -DWITH_SIMD=ON -DREQUIRE_SIMD=ON -DCMAKE_ASM_NASM_COMPILER=nasm >"$work/jpeg.log" 2>&1 \
  && cmake --build "$work/jpeg" -j"$jobs" --target install >>"$work/jpeg.log" 2>&1 \
  || { tail -n 40 "$work/jpeg.log" >&2; exit 1; }

log "giflib"
# Only the library: its sources are the C files the upstream Makefile names for libgif.
gif_src=$sources/giflib
mkdir -p "$work/gif"
for c in dgif_lib egif_lib gifalloc gif_err gif_font gif_hash openbsd-reallocarray; do
  "$triple-gcc-posix" -O2 -std=gnu99 -c "$gif_src/$c.c" -o "$work/gif/$c.o"
done
"$triple-gcc-ar-posix" rcs "$prefix/lib/libgif.a" "$work/gif"/*.o
cp "$gif_src/gif_lib.h" "$prefix/include/"

log "mpg123 and out123"
mkdir -p "$work/mpg123"
(cd "$work/mpg123" && "$sources/mpg123/configure" --host="$triple" --prefix="$prefix" \
   CC="$triple-gcc-posix" AR="$triple-gcc-ar-posix" RANLIB="$triple-gcc-ranlib-posix" \
   --enable-static --disable-shared --disable-modules --with-audio=win32 --with-default-audio=win32 \
   --disable-components --enable-libmpg123 --enable-libout123 \
   && make -j"$jobs" && make install) >"$work/mpg123.log" 2>&1 \
  || { tail -n 40 "$work/mpg123.log" >&2; exit 1; }

touch "$prefix/.complete"
log "done in $prefix"
echo "$prefix"
