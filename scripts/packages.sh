# The Debian packages that building and testing need; sourced by the scripts.
BUILD_PACKAGES=(g++ cmake make libgtest-dev libbenchmark-dev)
# The fuzz targets are built with clang and its libFuzzer.
FUZZ_PACKAGES=(clang-14 libclang-rt-14-dev)
