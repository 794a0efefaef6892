#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# package-contents.sh DEB SOURCE: checks what the package carries beside the programs: the
# documents, uncompressed as F1 opens the user guide, each where the source tree has it, with
# every file they link; the man pages pointing to the guide; and the relations a distribution
# expects (the Qt translations recommended, not required; one DejaVu package).
set -euo pipefail
deb=$1
source=$2
failed=0
fail() { echo "FAIL: $*"; failed=1; }

files=$(dpkg-deb --contents "$deb" | awk '{ print $NF }' | sed 's|^\./|/|')
has() { grep -qxF "$1" <<<"$files"; }

doc=/usr/share/doc/korvane
guide=$doc/docs/guide.md
has "$guide" || fail "the user guide $guide is not in the package"
documents=$(cd "$source" && ls README.md HACKING.md docs/*.md)
for document in $documents; do
  has "$doc/$document" || { fail "$document is not at $doc/$document"; continue; }
  folder=$(dirname "$document")
  # the relative links, without their anchors, resolved from the document's folder
  links=$(grep -o '](\([^):]*\))' "$source/$document" | sed 's/^](//; s/)$//; s/#.*//' |
    grep -v '^$' | sort -u || true)
  for link in $links; do
    target=$(realpath -m "$doc/$folder/$link")
    has "$target" || fail "$document links $link, which is not at $target"
  done
done
for page in PrKorvane korvane-table; do
  grep -q "$guide" "$source/docs/man/$page.1" ||
    fail "the man page $page(1) does not point to $guide"
done

depends=$(dpkg-deb --field "$deb" Depends)
recommends=$(dpkg-deb --field "$deb" Recommends)
echo "Depends: $depends"
echo "Recommends: $recommends"
grep -q 'qt6-translations-l10n' <<<"$depends" && fail "qt6-translations-l10n is a Depends"
grep -q 'qt6-translations-l10n' <<<"$recommends" || fail "qt6-translations-l10n is not recommended"
grep -q 'fonts-dejavu-core' <<<"$depends" &&
  fail "fonts-dejavu-core is a Depends beside fonts-dejavu-extra, which brings it"
grep -q 'fonts-dejavu-extra' <<<"$depends" || fail "fonts-dejavu-extra is not a Depends"
[ "$failed" -eq 0 ] && echo "the package carries the documents and their relations"
exit "$failed"
