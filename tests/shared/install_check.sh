#!/bin/sh
# Installs the build into a new prefix and checks what lands where: every
# program of the build in bin/, answering --version, with its manual page in
# share/man/man1/; the bundled manual in share/doc/lexivant/; and nothing
# of the test builds.
#   install_check.sh BUILD_DIR SOURCE_DIR VERSION PROGRAM...
set -eu
build=$1
source=$2
version=$3
shift 3
[ $# -gt 0 ] || { echo "install_check: no programs named" >&2; exit 2; }
prefix=$(mktemp -d /tmp/lexivant-install-XXXXXX)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "install_check: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

for program in "$@"; do
    [ -x "$prefix/bin/$program" ] || fail "no bin/$program"
    [ "$("$prefix/bin/$program" --version </dev/null)" = "$program $version" ] ||
        fail "installed $program does not answer --version"
    [ -f "$prefix/share/man/man1/$program.1" ] || fail "no share/man/man1/$program.1"
done
for page in "$source"/docs/*.1; do
    name=$(basename "$page")
    cmp -s "$page" "$prefix/share/man/man1/$name" || fail "no share/man/man1/$name"
done
cmp -s "$source/docs/LEXIVANT.TXT" "$prefix/share/doc/lexivant/LEXIVANT.TXT" || fail "no share/doc/lexivant/LEXIVANT.TXT"

# Nothing else: no test programs, libraries or headers.
unexpected=$(cd "$prefix" && find . -type f ! -path './bin/*' ! -path './share/man/man1/*.1' ! -path './share/doc/lexivant/*')
[ -z "$unexpected" ] || fail "unexpected files installed: $unexpected"
expected=$(printf '%s\n' "$@" | sort)
[ "$(ls "$prefix/bin" | sort)" = "$expected" ] || fail "unexpected programs: $(ls "$prefix/bin")"
echo "installed into $prefix: ok"
