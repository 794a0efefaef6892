// SPDX-License-Identifier: GPL-3.0-or-later
// Loaded into a program before its libraries (LD_PRELOAD): an operator new that refuses every
// block from 64 KiB up, as one does when memory runs out.

#include <cstdlib>
#include <new>

void* operator new(std::size_t size) {
    if (size >= 65536)
        throw std::bad_alloc();
    if (void* block = std::malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}

void operator delete(void* block) noexcept {
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
