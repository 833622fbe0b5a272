#!/usr/bin/env bash
# Builds the Debian package as Debian builds packages, with
# dpkg-buildpackage -us -uc -b, from a copy of the tree made inside OUTDIR:
# dpkg-buildpackage writes its products into the parent directory of the
# tree it builds, and here that is OUTDIR/src, so nothing is written
# outside OUTDIR (a clone whose parent directory is not writable builds
# too). The package, its debug symbols package, the .buildinfo and the
# .changes are then moved into OUTDIR, and the copy is removed.
#   build-deb.sh OUTDIR        (DEB_JOBS: parallel jobs, default auto)
#
# Two builds of one tree give the same bytes, wherever they run: every
# file of the copy gets the date of the newest changelog entry, which is
# SOURCE_DATE_EPOCH for the whole build (dpkg-deb clamps the dates of the
# built files to it, dh_compress compresses without names or dates), and
# dpkg-buildflags maps the build path out of the compiled programs.
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: build-deb.sh OUTDIR" >&2; exit 2; }
source=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
out=$(cd "$1" && pwd)
work=$out/src
tree=$work/lexivant
umask 022
rm -rf "$work"
mkdir -p "$tree"

# The tree's own files: git's list of them (tracked, and new ones that are
# not ignored) in a work tree, else every file but the build folders. The
# output folder is never part of the copy.
inside=""
case $out/ in "$source"/*) inside=${out#"$source"/} ;; esac
if git -C "$source" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  (cd "$source" && git ls-files -z --cached --others --exclude-standard) |
    while IFS= read -r -d '' file; do
      [ -n "$inside" ] && case $file in "$inside"/*) continue ;; esac
      [ -e "$source/$file" ] || [ -L "$source/$file" ] && printf '%s\0' "$file"
    done | tar -C "$source" --null --no-recursion -T - -cf - | tar -C "$tree" -xf -
else
  tar -C "$source" --exclude=./.git --exclude='./build*' --exclude='./obj-*' \
    --exclude=./debian/lexivant --exclude=./debian/.debhelper --exclude=./debian/tmp \
    ${inside:+--exclude=./"$inside"} -cf - . | tar -C "$tree" -xf -
fi

SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$tree/debian/changelog" -S Timestamp)
export SOURCE_DATE_EPOCH
find "$tree" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
version=$(dpkg-parsechangelog -l "$tree/debian/changelog" -S Version)
arch=$(dpkg-architecture -qDEB_HOST_ARCH)

# The build is the tree's alone, not its caller's make.
unset MAKEFLAGS MFLAGS MAKELEVEL
(cd "$tree" && dpkg-buildpackage -us -uc -b -J"${DEB_JOBS:-auto}")

rm -f "$out"/lexivant_*.deb "$out"/lexivant-dbgsym_*.deb "$out"/lexivant_*.buildinfo "$out"/lexivant_*.changes
for product in "$work"/*.deb "$work"/*.ddeb "$work"/*.buildinfo "$work"/*.changes; do
  [ -e "$product" ] && mv "$product" "$out"/
done
rm -rf "$work"
[ -f "$out/lexivant_${version}_${arch}.deb" ] || { echo "build-deb: no lexivant_${version}_${arch}.deb" >&2; exit 1; }
echo "built $out/lexivant_${version}_${arch}.deb"
