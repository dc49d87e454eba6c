#!/usr/bin/env bash
# Checks the tree of a checkout as the tests left it: no file that git neither tracks nor ignores (a
# test's log or pid file, a stray output), and no empty file at the top level of the last commit (a
# redirect gone astray, committed by mistake). Prints every such file and fails if there is one.
# Usage: tools/check-tree.sh [CHECKOUT]   (default: the checkout this script is in)
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

status=0
stray=$(git status --porcelain --untracked-files=all)
if [ -n "$stray" ]; then
    echo "check-tree: files that git neither tracks nor ignores, or changed by the tests:" >&2
    echo "$stray" >&2
    status=1
fi
# The top level of the last commit: "<mode> <type> <object> <size>\t<name>"; a folder's size is "-".
empty=$(git ls-tree -l HEAD | awk -F '\t' '{ split($1, f, " "); if (f[2] == "blob" && f[4] == "0") print $2 }')
if [ -n "$empty" ]; then
    echo "check-tree: empty files at the top of the tree:" >&2
    echo "$empty" >&2
    status=1
fi
exit "$status"
