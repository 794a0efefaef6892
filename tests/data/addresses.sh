#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# addresses.sh BUGS HOME FILE...: passes when every man page (*.1) links BUGS and HOME, every
# metainfo (*.xml) gives them as its bugtracker and its homepage, and debian/control gives
# HOME as the package's home page.
set -euo pipefail
bugs=$1
home=$2
shift 2
status=0
for file in "$@"; do
  case $file in
    *.1) wanted=(".UR $bugs" ".UR $home") ;;
    *.xml) wanted=("<url type=\"bugtracker\">$bugs</url>" "<url type=\"homepage\">$home</url>") ;;
    */debian/control) wanted=("Homepage: $home") ;;
    *) echo "FAIL: $file is not a file that names the addresses"; exit 1 ;;
  esac
  for line in "${wanted[@]}"; do
    # all of the file read: grep -q would leave sed writing into a closed pipe, which pipefail
    # counts as a failure
    if sed 's/^[[:space:]]*//' "$file" | grep -xF -- "$line" >/dev/null; then
      echo "$file: $line"
    else
      echo "FAIL: $file has no line '$line'"
      status=1
    fi
  done
done
exit $status
