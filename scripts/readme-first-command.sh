#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# readme-first-command.sh [README]: prints the README's first command, as written there, for the
# checks that run it. The commands block is the first code block, indented by four spaces or
# fenced with ``` or ~~~ (```sh and the like), whose first line runs one of the repository's
# own executables (a path relative to the README's folder, such as scripts/run.sh); its first
# line, without the indent or a "$ " prompt, is the first command. Exits with status 1, saying
# so, where the README has no such block.
set -euo pipefail
readme=${1:-$(cd "$(dirname "$0")/.." && pwd)/README.md}
[ -f "$readme" ] || { echo "readme-first-command.sh: no file $readme" >&2; exit 1; }
folder=$(cd "$(dirname "$readme")" && pwd)

# A first line of a block that runs one of the repository's executables, as the command.
command_of() {
    local line=$1 program
    line=${line#"${line%%[![:space:]]*}"}
    line=${line#'$ '}
    line=${line%"${line##*[![:space:]]}"}
    program=${line%%[[:space:]]*}
    [[ $program == */* && $program != /* ]] || return 1
    [ -f "$folder/$program" ] && [ -x "$folder/$program" ] || return 1
    printf '%s\n' "$line"
}

fence=
blank_before=true
in_indented=false
first_pending=false
while IFS= read -r line || [ -n "$line" ]; do
    line=${line%$'\r'}
    if [ -n "$fence" ]; then
        if [[ $line =~ ^\ {0,3}([\`~]+)[[:space:]]*$ && ${BASH_REMATCH[1]} == "$fence"* &&
            ${BASH_REMATCH[1]} =~ ^${fence:0:1}+$ ]]; then
            fence=
            blank_before=false
        elif $first_pending && [[ $line =~ [^[:space:]] ]]; then
            first_pending=false
            command_of "$line" && exit 0
        fi
        continue
    fi
    if [[ $line =~ ^\ {0,3}(\`{3,}|~{3,}) ]]; then
        fence=${BASH_REMATCH[1]}
        first_pending=true
        in_indented=false
        continue
    fi
    if [[ ! $line =~ [^[:space:]] ]]; then
        blank_before=true
        continue
    fi
    if [[ $line =~ ^(\ {4}|$'\t') ]] && { $blank_before || $in_indented; }; then
        if ! $in_indented; then
            in_indented=true
            command_of "$line" && exit 0
        fi
    else
        in_indented=false
    fi
    blank_before=false
done <"$readme"
echo "readme-first-command.sh: $readme has no commands block: no code block (indented, or fenced" \
    "with \`\`\`) begins with one of the repository's executables, such as scripts/run.sh" >&2
exit 1
