// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

namespace korvane {

// Qt gives a plain top-level QWidget the role of a client area, which a screen reader announces
// as a "filler"; our windows are windows (a frame to AT-SPI). Call first thing in the window's
// constructor, before anything asks for its accessible interface.
void ReportAsWindow(QWidget& window);

// Leaves a child that lies out of sight (under another widget) out of its window's accessible
// children, so that a screen reader does not read it. Its place and its visibility stay.
void HideFromScreenReaders(QWidget& child);

} // namespace korvane
