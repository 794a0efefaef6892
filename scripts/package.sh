#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package dist/korvane_<version>_amd64.deb from debian/ with debhelper, and
# the native source package dist/korvane_<version>.dsc with its korvane_<version>.tar.xz, and
# checks both with lintian (an error or a warning fails). Installs what it needs first. The
# packages are built from a copy of the working tree's sources under build-deb/ (or
# $KORVANE_DEB_BUILD_DIR).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/packages.sh"

# The build dependencies, as debian/control names them (debhelper-compat is debhelper's).
build_depends=$(awk '
  /^Build-Depends:/ { field = 1; sub(/^Build-Depends:/, ""); print; next }
  field && /^[ \t]/ { print; next }
  { field = 0 }' "$root/debian/control" |
  tr ',' '\n' | sed -e 's/[[(<].*//' -e 's/|.*//' -e 's/[[:space:]]//g' -e '/^$/d' \
    -e 's/^debhelper-compat$/debhelper/')
# shellcheck disable=SC2086
"$root/scripts/install-packages.sh" "${PACKAGE_PACKAGES[@]}" $build_depends

version=$(sed -n 's/^project(Korvane VERSION \([0-9.]*\) .*/\1/p' "$root/CMakeLists.txt")
package_version=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)
[ "$version" = "$package_version" ] || {
  echo "debian/changelog is at $package_version, the project at $version" >&2
  exit 1
}

work=${KORVANE_DEB_BUILD_DIR:-$root/build-deb}
source_dir=$work/korvane-$version
rm -rf "$work"
mkdir -p "$source_dir"
# The working tree's files that git tracks or would track; without git (an exported tree),
# everything but the build output.
if git -C "$root" rev-parse --git-dir >/dev/null 2>&1; then
  git -C "$root" ls-files -z --cached --others --exclude-standard |
    (cd "$root" && while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
      tar --null -T - -c) | tar -x -C "$source_dir"
else
  tar -C "$root" --exclude='./build*' --exclude=./dist --exclude=./.cleanroot --exclude=./korvane-window.png -c . |
    tar -x -C "$source_dir"
fi
# The source package first, from the copy as it is, before the build adds to it.
(cd "$work" && dpkg-source -b "korvane-$version") >"$work/source.log" 2>&1 || {
  cat "$work/source.log" >&2
  echo "the source package could not be built" >&2
  exit 1
}
(cd "$source_dir" && DEB_BUILD_OPTIONS="parallel=${KORVANE_JOBS:-$(nproc)}" \
  dpkg-buildpackage -b -us -uc) >"$work/build.log" 2>&1 || {
  tail -n 60 "$work/build.log" >&2
  echo "the package build failed; the whole log is $work/build.log" >&2
  exit 1
}

deb=korvane_${version}_amd64.deb
dsc=korvane_${version}.dsc
mkdir -p "$root/dist"
cp "$work/$deb" "$work/$dsc" "$work/korvane_${version}.tar.xz" "$root/dist/"
echo "built dist/$deb and dist/$dsc"
lintian --fail-on error,warning --info "$root/dist/$deb"
echo "lintian: no error, no warning in the package"
lintian --fail-on error,warning --info "$root/dist/$dsc"
echo "lintian: no error, no warning in the source package"
"$root/tests/data/package-contents.sh" "$root/dist/$deb" "$root"
