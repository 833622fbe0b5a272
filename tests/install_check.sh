#!/bin/sh
# Installs the build into a new prefix and checks what lands where: the
# programs in bin/, the manual pages in share/man/man1/, the bundled manual
# in share/doc/lexivant/, and nothing of the test builds.
#   install_check.sh BUILD_DIR SOURCE_DIR VERSION
set -eu
build=$1
source=$2
version=$3
prefix=$(mktemp -d /tmp/lexivant-install-XXXXXX)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "install_check: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

[ -x "$prefix/bin/lexivant" ] || fail "no bin/lexivant"
[ "$("$prefix/bin/lexivant" --version </dev/null)" = "lexivant $version" ] || fail "installed lexivant does not answer --version"
for page in "$source"/docs/*.1; do
    name=$(basename "$page")
    cmp -s "$page" "$prefix/share/man/man1/$name" || fail "no share/man/man1/$name"
done
[ -f "$prefix/share/man/man1/lexivant.1" ] || fail "no share/man/man1/lexivant.1"
cmp -s "$source/docs/LEXIVANT.TXT" "$prefix/share/doc/lexivant/LEXIVANT.TXT" || fail "no share/doc/lexivant/LEXIVANT.TXT"

# Nothing else: no test programs, libraries or headers.
unexpected=$(cd "$prefix" && find . -type f ! -path './bin/*' ! -path './share/man/man1/*.1' ! -path './share/doc/lexivant/*')
[ -z "$unexpected" ] || fail "unexpected files installed: $unexpected"
[ "$(ls "$prefix/bin")" = "lexivant" ] || fail "unexpected programs: $(ls "$prefix/bin")"
echo "installed into $prefix: ok"
