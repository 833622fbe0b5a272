#!/bin/sh
# The commit-msg hook of scripts/ against messages: it takes the first
# line that is neither blank nor a comment as the subject, counts its
# characters (not bytes), passes 72 and refuses 73, whatever the body.
#   commit_msg_check.sh SOURCE_DIR
set -u
hook="$1/scripts/commit-msg"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# repeat TEXT COUNT: TEXT written COUNT times.
repeat() {
    i=0
    while [ "$i" -lt "$2" ]; do
        printf '%s' "$1"
        i=$((i + 1))
    done
}

# check NAME EXPECTED MESSAGE: the hook's answer (pass or refuse) to MESSAGE.
check() {
    printf '%s' "$3" > "$work/message"
    if "$hook" "$work/message" 2>/dev/null; then got=pass; else got=refuse; fi
    if [ "$got" != "$2" ]; then
        echo "FAIL $1: expected $2, the hook said $got"
        failures=$((failures + 1))
    fi
}

nl='
'
check "72 characters" pass "$(repeat x 72)${nl}"
check "73 characters" refuse "$(repeat x 73)${nl}"
check "72 two-byte characters" pass "$(repeat é 72)${nl}"
check "73 two-byte characters" refuse "$(repeat é 73)${nl}"
check "a long body under a short subject" pass "Short subject${nl}${nl}$(repeat y 200)${nl}"
check "comments and blank lines before the subject" pass "# $(repeat z 100)${nl}${nl}Short subject${nl}"
check "a long subject after a comment" refuse "# a comment${nl}$(repeat x 80)${nl}"

[ "$failures" -eq 0 ] && echo "the commit-msg hook passes 72 characters and refuses 73"
exit "$failures"
