# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian packages that the scripts need; sourced by them.
# Building, and the tests on Qt's offscreen platform.
BUILD_PACKAGES=(g++ cmake make libgtest-dev libbenchmark-dev libgsl-dev qt6-base-dev qt6-svg-dev libx11-dev
    fonts-dejavu-core fonts-dejavu-extra)
# A real X server and the tools that find, measure and close a window on it (the smoke test).
DISPLAY_PACKAGES=(xvfb xauth xdotool x11-utils)
# Taking the screenshot of the window.
SCREENSHOT_PACKAGES=(imagemagick locales)
# The fuzz targets are built with clang and its libFuzzer.
FUZZ_PACKAGES=(clang-14 libclang-rt-14-dev)
