// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QSize>

class QComboBox;
class QSpinBox;

namespace korvane {

// A picture's size in pixels and its resolution: at 96 dots per inch it is drawn as the plot on
// the screen is, at 192 with lines and letters twice as large.
struct PictureOptions {
    QSize size;
    int dotsPerInch = 96;
};

// Asks for a PNG's size, from presets (the plot's own size, a slide's 1920×1080 and others) or
// typed, and its resolution.
class PictureSizeDialog : public QDialog {
    Q_OBJECT

public:
    PictureSizeDialog(QSize onScreen, QWidget* parent = nullptr);
    PictureOptions Options() const;

    QComboBox* presetBox;
    QSpinBox* widthBox;
    QSpinBox* heightBox;
    QComboBox* resolutionBox;

private:
    void TakePreset(int index);
    void ShowPresetOfSize();

    bool choosing_ = false;
};

} // namespace korvane
