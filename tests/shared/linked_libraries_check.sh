#!/bin/sh
# The products of the default build load only the libraries they use: the
# C runtime and terminfo. The C++ runtime's library (and libm and libgcc_s,
# which come with it) would cost every start its loading and about a
# megabyte of resident memory; product code that starts to need it shows
# here. A self-contained build (LEXIVANT_STATIC=ON) names none at all.
#   linked_libraries_check.sh BUILD_DIR PROGRAM...
set -eu
build=$1
shift
fail() { echo "linked_libraries_check: $*" >&2; exit 1; }
for program in "$@"; do
    needed=$(readelf -d "$build/$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
    for library in $needed; do
        case $library in
        libc.so.*|libtinfo.so.*|libncurses.so.*|libncursesw.so.*) ;;
        *) fail "$program loads $library" ;;
        esac
    done
done
echo "products load only the C runtime and terminfo: ok"
