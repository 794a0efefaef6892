#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# package-contents.sh DEB SOURCE: checks what the package carries beside the programs: the
# user guide, uncompressed as F1 opens it, with every picture it links, where the man pages say
# it is, and the relations a distribution expects (the Qt translations recommended, not
# required; one DejaVu package).
set -euo pipefail
deb=$1
source=$2
failed=0
fail() { echo "FAIL: $*"; failed=1; }

files=$(dpkg-deb --contents "$deb" | awk '{ print $NF }' | sed 's|^\./|/|')
has() { grep -qxF "$1" <<<"$files"; }

doc=/usr/share/doc/korvane
has "$doc/README.md" || fail "the user guide $doc/README.md is not in the package"
pictures=$(grep -o '](docs/[^)]*\.png)' "$source/README.md" | sed 's/^](//; s/)$//' | sort -u)
[ -n "$pictures" ] || fail "the README links no picture"
for picture in $pictures; do
  has "$doc/$picture" || fail "the README's picture $picture is not at $doc/$picture"
done
for page in PrKorvane korvane-table; do
  grep -q "$doc/README.md" "$source/docs/man/$page.1" ||
    fail "the man page $page(1) does not point to $doc/README.md"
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
[ "$failed" -eq 0 ] && echo "the package carries the guide and its relations"
exit "$failed"
