# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash disable=SC2034
# The Debian packages that the scripts need; sourced by them.
# Building the programs alone (the run command), and what their windows need to look as in
# the tests: the fonts and Qt's Russian catalogue.
PROGRAM_PACKAGES=(g++ cmake make libboost-dev qt6-base-dev qt6-svg-dev libqcustomplot-dev
    librsvg2-bin fonts-dejavu-core fonts-dejavu-extra qt6-translations-l10n)
# Building with the tests and the benchmarks, and the tests on Qt's offscreen platform.
BUILD_PACKAGES=("${PROGRAM_PACKAGES[@]}" libgtest-dev libbenchmark-dev libgsl-dev libx11-dev)
# Checking the desktop entry, the metainfo and the man pages.
DATA_CHECK_PACKAGES=(desktop-file-utils appstream groff-base mandoc)
# Reading back the text of a report's PDF (pdftotext) in the tests.
REPORT_CHECK_PACKAGES=(poppler-utils)
# Building the Debian package (build-essential is what every package build needs besides its
# own build dependencies) and checking it.
PACKAGE_PACKAGES=(build-essential dpkg-dev lintian)
# A real X server and the tools that find, measure and close a window on it (the smoke test).
DISPLAY_PACKAGES=(xvfb xauth xdotool x11-utils)
# A session bus of the smoke test's own (dbus-run-session), so that Qt's accessibility bridge
# finds a bus as on a desktop.
SESSION_BUS_PACKAGES=(dbus-daemon dbus-bin)
# The accessibility bus that Qt's bridge to a screen reader talks to (the screen reader's test).
SCREEN_READER_PACKAGES=(at-spi2-core)
# Taking a screenshot of a window (import).
CAPTURE_PACKAGES=(imagemagick)
# The README's screenshot of the window, with the Russian regional settings (localedef).
SCREENSHOT_PACKAGES=("${CAPTURE_PACKAGES[@]}" locales)
# The fuzz targets are built with clang and its libFuzzer.
FUZZ_PACKAGES=(clang-14 libclang-rt-14-dev)
