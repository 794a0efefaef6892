// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

namespace korvane {

namespace platform {

// A forward walk over a container that makes each element when it is read, by its index: what a
// range-for needs of a container that keeps no elements to point at.
template <class Container, class Value> class IndexIterator {
public:
    using value_type = Value;
    using difference_type = std::ptrdiff_t;
    IndexIterator(const Container& container, std::size_t index)
        : container_(&container), index_(index) {}
    Value operator*() const { return (*container_)[index_]; }
    IndexIterator& operator++() {
        ++index_;
        return *this;
    }
    bool operator==(const IndexIterator& other) const { return index_ == other.index_; }
    bool operator!=(const IndexIterator& other) const { return index_ != other.index_; }

private:
    const Container* container_;
    std::size_t index_;
};

} // namespace platform

} // namespace korvane
