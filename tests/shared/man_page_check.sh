#!/bin/sh
# Checks that a manual page formats cleanly and has every section a reader
# of lexivant(1) looks for: groff with all warnings on must print nothing
# and succeed, and each heading must be there as a .SH line.
#   man_page_check.sh PAGE
set -u
page=$1
fail() { echo "man_page_check: $page: $*" >&2; exit 1; }

[ -r "$page" ] || fail "cannot be read"
command -v groff >/dev/null 2>&1 || fail "groff is not installed (Debian package groff-base)"

warnings=$(groff -man -ww -z "$page" 2>&1)
status=$?
[ "$status" -eq 0 ] || fail "groff failed with status $status: $warnings"
[ -z "$warnings" ] || fail "groff warns:
$warnings"

missing=""
for heading in "NAME" "SYNOPSIS" "DESCRIPTION" "OPTIONS" "KEYS" "MOUSE" "FILES" \
    "ENVIRONMENT" "EXIT STATUS" "SEE ALSO"; do
    # The heading alone or quoted: .SH NAME, .SH "EXIT STATUS".
    grep -Eq "^\.SH +\"?$heading\"? *$" "$page" || missing="$missing, $heading"
done
[ -z "$missing" ] || fail "no section${missing#,}"
echo "$page: clean, every section present"
