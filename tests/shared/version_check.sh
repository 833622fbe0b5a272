#!/bin/sh
# The version is written in one place, the newest entry of debian/changelog,
# which CMake reads for --version and the package; the documents that also
# tell it must tell the same one. Each manual page's .TH line names its
# program and the version, and every "PROGRAM X.Y.Z" or package file name
# "lexivant_X.Y.Z_" in the manual pages, the bundled manual and the README
# has the version.
#   version_check.sh SOURCE_DIR VERSION
set -u
source=$1
version=$2
fail() { echo "version_check: $*" >&2; exit 1; }
version_pattern=$(printf '%s' "$version" | sed 's/\./\\./g')

for page in "$source"/docs/*.1; do
    name=$(basename "$page" .1)
    head -n 1 "$page" | grep -q "^\.TH .* \"$name $version_pattern\"" ||
        fail "$page: its .TH line does not say \"$name $version\": $(head -n 1 "$page")"
done

stale=$(cd "$source" && grep -noE \
    '(lexivant|tomely)(\\?-util)? +[0-9]+(\.[0-9]+)+|lexivant(-dbgsym)?_[0-9][0-9.]*_' \
    docs/*.1 docs/LEXIVANT.TXT README.md |
    grep -vE "( |_)${version_pattern}_?\$")
[ -z "$stale" ] || fail "another version than $version is written in:
$stale"
echo "every document tells version $version: ok"
