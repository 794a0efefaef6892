#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes every picture under docs/ from the built programs, or checks that docs/ holds the
# pictures that they draw now.
#
#   scripts/doc-pictures.sh                installs what the build needs, builds (into build/ or
#                                          $KORVANE_BUILD_DIR) and writes the pictures into docs/
#   scripts/doc-pictures.sh --check BUILD  draws them with the programs of BUILD into a folder of
#                                          its own and compares each with docs/ (the test
#                                          korvane_doc_pictures): status 1 where one is stale,
#                                          77 where pdftoppm or the fonts are not installed
#
# The pictures, all with the regional settings of ru_RU (the comma):
#   window.png       the main window after its search on the initial texts
#   study.png        the study window, the golden section at step 6 (the README's picture)
#   convergence.png  the study window's convergence plot
#   parabola.png, fibonacci.png, brent.png
#                    its plot at a step of the parabola, Fibonacci and Brent methods
#                    (these six drawn by korvane_study_pictures, on Qt's offscreen platform, on
#                    a 1920x1080 screen at 96 dots per inch)
#   plot.png         korvane-table --plot plot.png 0 3
#   compare.png      korvane-table --fibonacci --compare-eps "1E-1 … 1E-7" --plot-compare …
#   report.png       the first page of korvane-table --report, drawn by pdftoppm at 80 dpi
#
# The fonts are only the DejaVu fonts of the build's packages (fonts-dejavu-core and -extra),
# with Debian's default rendering (slight hinting, grey antialiasing, no hinting below 7.5
# pixels), by a fontconfig configuration of this script's own: neither the fonts installed
# beside them nor a user's font settings can change a picture. Nor can the environment: Qt's
# variables, the display and the regional settings are the script's.
#
# How near is the same: drawn from the same sources with the same packages, the pictures come
# out pixel-identical (FreeType's rasterisation is integer arithmetic, and the fonts and
# settings are fixed). What may differ between machines is the last bits of a blended colour,
# where Qt's raster engine takes the SIMD path of the processor it runs on. So a pixel counts
# as different where a channel differs by more than 8 of 255, and a picture is stale where
# more than 1 pixel in 100000 differs so (10 of study.png's, 2 of window.png's): one digit
# changed in a table is some 50 such pixels, a word, a line or a colour far more.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
channel=8
share=0.00001
pictures=(window study convergence parabola fibonacci brent plot compare report)
dejavu=/usr/share/fonts/truetype/dejavu

# draw BUILD FOLDER WORK: draws every picture into FOLDER with the programs of BUILD, keeping
# what they say and their other files in WORK.
draw() {
    local build=$1 folder=$2 work=$3
    mkdir -p "$work/runtime" "$work/fontconfig-cache"
    chmod 700 "$work/runtime"
    cat >"$work/fonts.conf" <<EOF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>$dejavu</dir>
  <cachedir>$work/fontconfig-cache</cachedir>
  <alias><family>sans-serif</family><prefer><family>DejaVu Sans</family></prefer></alias>
  <alias><family>Sans Serif</family><prefer><family>DejaVu Sans</family></prefer></alias>
  <alias><family>sans</family><prefer><family>DejaVu Sans</family></prefer></alias>
  <alias><family>serif</family><prefer><family>DejaVu Serif</family></prefer></alias>
  <alias><family>monospace</family><prefer><family>DejaVu Sans Mono</family></prefer></alias>
  <match target="pattern">
    <edit name="antialias" mode="append"><bool>true</bool></edit>
    <edit name="hintstyle" mode="append"><const>hintslight</const></edit>
    <edit name="lcdfilter" mode="append"><const>lcddefault</const></edit>
  </match>
  <match target="font">
    <test name="family" compare="contains"><string>DejaVu</string></test>
    <test name="pixelsize" compare="less"><double>7.5</double></test>
    <edit name="hinting"><bool>false</bool></edit>
  </match>
</fontconfig>
EOF
    local variable
    for variable in $(compgen -e); do
        case $variable in
            QT_* | QML_* | LC_* | LANG | LANGUAGE | DISPLAY | WAYLAND_DISPLAY | FONTCONFIG_* | FC_*)
                unset "$variable" ;;
        esac
    done
    export FONTCONFIG_FILE=$work/fonts.conf XDG_RUNTIME_DIR=$work/runtime
    export QT_QPA_PLATFORM=offscreen:configfile=$build/screen-1920x1080.json
    # LC_ALL only for the programs: this shell need not have the locale itself.
    local ru=(env LC_ALL=ru_RU.UTF-8)
    local said=$work/said.txt
    {
        "${ru[@]}" "$build/korvane_study_pictures" "$folder" &&
            "${ru[@]}" "$build/korvane-table" --plot "$folder/plot.png" 0 3 &&
            "${ru[@]}" "$build/korvane-table" --fibonacci \
                --compare-eps "1E-1 1E-2 1E-3 1E-4 1E-5 1E-6 1E-7" \
                --plot-compare "$folder/compare.png" 0 3 &&
            "${ru[@]}" "$build/korvane-table" --report "$work/report.pdf" \
                --student 'Иванов И. И.' --group М-21 --variant 7 0 3 &&
            pdftoppm -r 80 -f 1 -l 1 -png -singlefile "$work/report.pdf" "$folder/report"
    } >"$said" 2>&1 || {
        cat "$said" >&2
        echo "the pictures could not be drawn" >&2
        return 1
    }
    local picture
    for picture in "${pictures[@]}"; do
        [ -s "$folder/$picture.png" ] || { echo "$picture.png was not drawn" >&2; return 1; }
    done
}

work=$(mktemp -d "${TMPDIR:-/tmp}/korvane-doc-pictures.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/drawn"

if [ "${1:-}" = --check ]; then
    [ $# -eq 2 ] || { echo "usage: $0 [--check BUILD]" >&2; exit 2; }
    build=$(cd "$2" && pwd)
    command -v pdftoppm >/dev/null || { echo "SKIP: pdftoppm (poppler-utils) is not installed"; exit 77; }
    [ -d "$dejavu" ] || { echo "SKIP: the DejaVu fonts are not installed at $dejavu"; exit 77; }
    draw "$build" "$work/drawn" "$work"
    cd "$root"
    status=0
    for picture in "${pictures[@]}"; do
        if [ -e "docs/$picture.png" ]; then
            "$build/korvane_picture_difference" "docs/$picture.png" "$work/drawn/$picture.png" \
                "$channel" "$share" || status=1
        else
            echo "docs/$picture.png is missing"
            status=1
        fi
    done
    # and every picture under docs/ is one of them
    while IFS= read -r -d '' kept; do
        [[ " ${pictures[*]/%/.png} " == *" ${kept#docs/} "* ]] || {
            echo "$kept is drawn by nothing here"
            status=1
        }
    done < <(find docs -name '*.png' -print0)
    [ "$status" -eq 0 ] || echo "scripts/doc-pictures.sh draws the pictures of docs/ anew"
    exit "$status"
fi

[ $# -eq 0 ] || { echo "usage: $0 [--check BUILD]" >&2; exit 2; }
source "$root/scripts/packages.sh"
"$root/scripts/install-packages.sh" "${BUILD_PACKAGES[@]}" "${REPORT_CHECK_PACKAGES[@]}"
build=${KORVANE_BUILD_DIR:-$root/build}
"$root/scripts/build.sh" >/dev/null
draw "$build" "$work/drawn" "$work"
# All of them or none: docs/ keeps its pictures where one could not be drawn.
for picture in "${pictures[@]}"; do
    mv "$work/drawn/$picture.png" "$root/docs/$picture.png"
    echo "wrote docs/$picture.png"
done
