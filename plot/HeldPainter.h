// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <exception>

namespace korvane {

// A painter that its owner ends. Where an exception, memory that ran out, leaves it painting, it
// is let go neither ended nor deleted: ending it writes the rest of its SVG or PDF, which asks
// for memory again and would throw from a destructor, which ends the process. Its few bytes stay
// the process's.
template <class Painter> class HeldPainter {
public:
    HeldPainter() : painter_(new Painter) {}
    ~HeldPainter() {
        if (std::uncaught_exceptions() > uncaught_ && painter_->isActive())
            return;
        delete painter_;
    }
    HeldPainter(const HeldPainter&) = delete;
    HeldPainter& operator=(const HeldPainter&) = delete;

    Painter* operator->() const { return painter_; }
    Painter& operator*() const { return *painter_; }

private:
    Painter* painter_;
    int uncaught_ = std::uncaught_exceptions();
};

} // namespace korvane
