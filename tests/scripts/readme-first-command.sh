#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# readme-first-command.sh SOURCE: the README's first command as the clean-root check takes it.
# The repository's README begins its commands with the run command; and on READMEs of a
# repository of its own, the first line of the first code block, indented or fenced, that runs
# one of the repository's executables is taken as written, without a "$ " prompt, and a README
# without such a block is refused with status 1 and a reason.
set -euo pipefail
source_dir=$1
extract=$source_dir/scripts/readme-first-command.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

command=$("$extract" "$source_dir/README.md") || fail "the repository's README: status $?"
[ "${command%%[[:space:]]*}" = scripts/run.sh ] ||
    fail "the repository's README begins its commands with '$command', not scripts/run.sh"

mkdir -p "$work/scripts" "$work/docs"
for file in scripts/run.sh scripts/test.sh; do
    printf '#!/bin/sh\n' >"$work/$file"
    chmod +x "$work/$file"
done
# a script that is not executable, and a folder, run nothing
printf '#!/bin/sh\n' >"$work/scripts/plain.sh"

# case name | README text | the command taken, or nothing where the README is refused
cases=(
    'indented block'
    $'# X\n\nText:\n\n    scripts/run.sh          # builds and starts\n    scripts/test.sh\n'
    'scripts/run.sh          # builds and starts'

    'indented block after blocks of no command'
    $'# X\n\n    J(u) = u^5\n\n    bin/PrKorvane, bin/korvane-table\n\nNow:\n\n    scripts/run.sh\n'
    'scripts/run.sh'

    'an indented line that goes on a paragraph is no block'
    $'# X\nText\n    scripts/test.sh\n\n    scripts/run.sh --virtual\n'
    'scripts/run.sh --virtual'

    'fenced with ```sh and a prompt'
    $'# X\n\n```text\nscripts is a folder\n```\n\n```sh\n$ scripts/run.sh --virtual   # see it\nscripts/test.sh\n```\n'
    'scripts/run.sh --virtual   # see it'

    'fenced with ~~~ and indented by two, CRLF lines'
    $'# X\r\n\r\n  ~~~bash\r\n\r\n  scripts/test.sh\r\n  ~~~\r\n'
    'scripts/test.sh'

    'a fence holds an indented line'
    $'# X\n\n````\n\n    docs\n```\n    scripts/test.sh\n````\n\n    scripts/run.sh\n'
    'scripts/run.sh'

    'the first command of the first block only'
    $'# X\n\n    make all\n    scripts/test.sh\n\n```sh\nscripts/run.sh\n```\n'
    'scripts/run.sh'

    'no block runs an executable of the repository'
    $'# X\n\n    scripts/plain.sh\n\n    docs\n\n```sh\n/bin/true\nscripts/missing.sh\n```\n\nscripts/run.sh\n'
    ''

    'a fence never closed'
    $'# X\n\n```sh\n'
    ''
)
for ((i = 0; i < ${#cases[@]}; i += 3)); do
    name=${cases[i]}
    printf '%s' "${cases[i + 1]}" >"$work/README.md"
    expected=${cases[i + 2]}
    status=0
    "$extract" "$work/README.md" >"$work/out" 2>"$work/err" || status=$?
    if [ -n "$expected" ]; then
        [ "$status" -eq 0 ] || fail "$name: status $status: $(cat "$work/err")"
        [ "$(cat "$work/out")" = "$expected" ] || fail "$name: took '$(cat "$work/out")', not '$expected'"
    else
        [ "$status" -eq 1 ] || fail "$name: status $status, not 1"
        [ ! -s "$work/out" ] || fail "$name: took '$(cat "$work/out")'"
        grep -q -F -e 'no commands block' "$work/err" || fail "$name: no reason given"
    fi
done

[ "$failures" -eq 0 ] || exit 1
echo "the README's first command: all passed"
