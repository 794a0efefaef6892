# The Debian packages that building and testing need; sourced by the scripts.
BUILD_PACKAGES=(g++ cmake make libgtest-dev libbenchmark-dev)
