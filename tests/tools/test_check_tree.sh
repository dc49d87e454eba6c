#!/usr/bin/env bash
# The tree check CI runs after the tests, on small checkouts made for each case: it passes a clean one
# and names the file in each way a tree can be dirty.
# Usage: test_check_tree.sh CHECK_TREE_SCRIPT
set -euo pipefail
check=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share \
       XDG_CACHE_HOME=$work/home/.cache XDG_STATE_HOME=$work/home/.local/state
mkdir -p "$HOME"
export GIT_AUTHOR_NAME=test GIT_AUTHOR_EMAIL=test@invalid GIT_COMMITTER_NAME=test GIT_COMMITTER_EMAIL=test@invalid
export GIT_CONFIG_NOSYSTEM=1

failures=0
# name | what is done to a clean checkout | expected status | a name the report must show ("" for none)
cases=(
    "clean|:|0|"
    "an untracked file at the top|echo 123 > pysock.pid|1|pysock.pid"
    "an untracked file deep down|mkdir -p tests/logs && echo x > tests/logs/run.log|1|tests/logs/run.log"
    "an ignored file|mkdir -p build && echo x > build/out|0|"
    "a tracked file changed|echo changed >> README.md|1|README.md"
    "an empty file committed at the top|: > err && git add err && git commit -q -m err|1|err"
    "an empty file committed in a folder|mkdir -p docs && : > docs/.keep && git add docs && git commit -q -m keep|0|"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r name action expected shown <<<"$entry"
    repo=$work/repo
    rm -rf "$repo"
    mkdir -p "$repo"
    (cd "$repo" && git init -q && echo "/build/" > .gitignore && echo text > README.md &&
        git add . && git commit -q -m start && eval "$action")
    set +e
    report=$(bash "$check" "$repo" 2>&1)
    status=$?
    set -e
    if [ "$status" != "$expected" ]; then
        echo "FAIL $name: status $status, expected $expected; report: $report"
        failures=$((failures + 1))
    elif [ -n "$shown" ] && ! grep -qF -- "$shown" <<<"$report"; then
        echo "FAIL $name: the report does not name $shown: $report"
        failures=$((failures + 1))
    else
        echo "ok   $name"
    fi
done
[ "$failures" -eq 0 ]
