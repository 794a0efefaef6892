#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# own-folder.sh COMMAND...: runs COMMAND, a test of the windows, with a temporary folder of its
# own for all that a desktop program writes: its temporary files (TMPDIR), the runtime folder
# that Qt makes and the accessibility bus uses, and what would go into the home folder (the file
# dialog's history in the configuration, the caches, the data, the state). Tests run side by
# side then share none of it, and none is left behind. Removes the folder after COMMAND and ends
# with COMMAND's status.
set -euo pipefail
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
mkdir -m 700 "$folder/runtime"
mkdir "$folder/tmp" "$folder/config" "$folder/cache" "$folder/data" "$folder/state"
status=0
TMPDIR=$folder/tmp XDG_RUNTIME_DIR=$folder/runtime XDG_CONFIG_HOME=$folder/config \
    XDG_CACHE_HOME=$folder/cache XDG_DATA_HOME=$folder/data XDG_STATE_HOME=$folder/state \
    "$@" || status=$?
exit "$status"
