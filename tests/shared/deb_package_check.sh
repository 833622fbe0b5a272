#!/bin/sh
# Builds the Debian package of the tree as `make deb` does (into
# BUILD_DIR/deb-package, from a copy of the tree) and checks it without
# installing it: a second build, from another path, gives the same bytes;
# its fields and version; its exact list of files (every program in
# /usr/bin, every manual page compressed in /usr/share/man/man1, the
# bundled manual, the copyright and the changelog), all owned by root and
# dated SOURCE_DATE_EPOCH; then, in a root it is extracted into, each
# program answers --version with the one version and --help with its
# usage and the installed manual's path, loads only the C runtime and terminfo and holds no build path,
# and the pages, the manual, the copyright and the changelog are the
# tree's. Last, lintian reports no error and no warning. Exit 77
# (skipped) where the Debian package tools cannot run.
#   deb_package_check.sh BUILD_DIR SOURCE_DIR VERSION PROGRAM...
set -eu
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
version=$3
shift 3
[ $# -gt 0 ] || { echo "deb_package_check: no programs named" >&2; exit 2; }
fail() { echo "deb_package_check: $*" >&2; exit 1; }
skip() { echo "deb_package_check: skipped: $*"; exit 77; }

for tool in dpkg-buildpackage dpkg-checkbuilddeps dpkg-deb dh lintian; do
    command -v "$tool" >/dev/null 2>&1 ||
        skip "$tool is not installed, so the package cannot be built and checked here (on Debian, scripts/install-deb-deps.sh installs the tools)"
done
unmet=$(cd "$source" && dpkg-checkbuilddeps 2>&1) ||
    skip "the package cannot be built here: $unmet (scripts/install-deb-deps.sh installs them)"

out=$build/deb-package
log=$build/deb-package.log
DEB_JOBS=2 bash "$source/scripts/build-deb.sh" "$out" >"$log" 2>&1 ||
    { tail -n 40 "$log" >&2; fail "the package does not build (whole log: $log)"; }
arch=$(dpkg-architecture -qDEB_HOST_ARCH)
deb=$out/lexivant_${version}_${arch}.deb
[ -f "$deb" ] || fail "no $deb"

# Reproducible: a second build from another path gives the same bytes.
again=$build/deb-package-again
DEB_JOBS=2 bash "$source/scripts/build-deb.sh" "$again" >"$log.again" 2>&1 ||
    { tail -n 40 "$log.again" >&2; fail "the package does not build a second time (whole log: $log.again)"; }
for package in "$out"/*.deb; do
    cmp -s "$package" "$again/$(basename "$package")" ||
        fail "two builds of one tree differ: $package and $again/$(basename "$package")"
done
rm -rf "$again" "$log.again"

# The fields.
for field in "Package lexivant" "Version $version" "Architecture $arch"; do
    name=${field%% *}
    want=${field#* }
    [ "$(dpkg-deb -f "$deb" "$name")" = "$want" ] || fail "$name is $(dpkg-deb -f "$deb" "$name"), not $want"
done
depends=$(dpkg-deb -f "$deb" Depends)
case $depends in
*libc6*libtinfo6*|*libtinfo6*libc6*) ;;
*) fail "Depends does not name the C runtime and terminfo: $depends" ;;
esac

# The files, exactly, each owned by root and dated the changelog's date.
expected=$(
    for program in "$@"; do echo "./usr/bin/$program"; done
    for page in "$source"/docs/*.1; do echo "./usr/share/man/man1/$(basename "$page").gz"; done
    echo ./usr/share/doc/lexivant/LEXIVANT.TXT
    echo ./usr/share/doc/lexivant/changelog.gz
    echo ./usr/share/doc/lexivant/copyright
)
listing=$(TZ=UTC dpkg-deb -c "$deb")
printf '%s\n' "$expected" | LC_ALL=C sort >"$out/files.expected"
printf '%s\n' "$listing" | awk '$1 !~ /^d/ { print $6 }' | LC_ALL=C sort >"$out/files.packaged"
diff "$out/files.expected" "$out/files.packaged" >"$out/files.diff" ||
    fail "the package does not hold the files expected (< missing, > unexpected):
$(cat "$out/files.diff")"
epoch=$(dpkg-parsechangelog -l "$source/debian/changelog" -S Timestamp)
date=$(TZ=UTC date -d "@$epoch" '+%Y-%m-%d %H:%M')
odd=$(printf '%s\n' "$listing" | awk -v date="$date" '$2 != "root/root" || $4 " " $5 != date')
[ -z "$odd" ] || fail "entries not owned by root or not dated $date (SOURCE_DATE_EPOCH):
$odd"

# The extracted root.
root=$(mktemp -d "${TMPDIR:-/tmp}/lexivant-deb-XXXXXX")
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
for program in "$@"; do
    answer=$("$root/usr/bin/$program" --version </dev/null) || fail "$program --version fails"
    [ "$answer" = "$program $version" ] || fail "$program --version says \"$answer\", not \"$program $version\""
    help=$("$root/usr/bin/$program" --help </dev/null) || fail "$program --help fails"
    case $help in "Usage: $program "*) ;; *) fail "$program --help shows no usage: $help" ;; esac
    case $help in *" /usr/share/doc/lexivant/LEXIVANT.TXT"*) ;;
        *) fail "$program --help does not name the installed manual /usr/share/doc/lexivant/LEXIVANT.TXT" ;; esac
    for path in "$out/src" "$source"; do
        ! grep -qF "$path" "$root/usr/bin/$program" || fail "$program holds the build path $path"
    done
done
sh "$source/tests/shared/linked_libraries_check.sh" "$root/usr/bin" "$@" >/dev/null
for page in "$source"/docs/*.1; do
    gzip -dc "$root/usr/share/man/man1/$(basename "$page").gz" | cmp -s - "$page" ||
        fail "usr/share/man/man1/$(basename "$page").gz is not docs/$(basename "$page")"
done
doc=$root/usr/share/doc/lexivant
cmp -s "$doc/LEXIVANT.TXT" "$source/docs/LEXIVANT.TXT" || fail "the bundled manual is not docs/LEXIVANT.TXT"
cmp -s "$doc/copyright" "$source/debian/copyright" || fail "the copyright file is not debian/copyright"
gzip -dc "$doc/changelog.gz" | cmp -s - "$source/debian/changelog" || fail "changelog.gz is not debian/changelog"

# lintian: informational and pedantic tags are shown, errors and warnings fail.
debs=$deb
dbgsym=$out/lexivant-dbgsym_${version}_${arch}.deb
[ ! -f "$dbgsym" ] || debs="$debs $dbgsym"
# shellcheck disable=SC2086 # two plain file names
report=$(lintian -I --pedantic $debs 2>&1 |
    grep -v 'running with root privileges is not recommended') || true
[ -z "$report" ] || printf 'lintian:\n%s\n' "$report"
! printf '%s\n' "$report" | grep -qE '^(E|W): ' || fail "lintian reports errors or warnings"
echo "$deb: complete, runs from an extracted root, lintian clean"
