// SPDX-License-Identifier: GPL-3.0-or-later
#include "study/PictureSizeDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace korvane {

namespace {

// Lets the user settle a picture's pixel size and its dots per inch. The constructor fills the
// preset box with the plot's own size, the fixed sizes and a last entry without a size, and links
// it both ways with the two number boxes: TakePreset copies a preset into them, ShowPresetOfSize
// finds the preset for what they hold. choosing_ and blocked signals keep the two directions from
// answering each other. Options reads the answer straight from the widgets, so it goes by what
// they show at that moment.
struct Preset {
    const char* name;
    int width;
    int height;
};

// after the plot's own size, which comes first
constexpr Preset kPresets[] = {{"слайд", 1920, 1080}, {"HD", 1280, 720}, {"4K", 3840, 2160}};
constexpr int kResolutions[] = {96, 144, 192, 300};
constexpr int kLeast = 100;
constexpr int kMost = 10000;

QString SizeText(int width, int height) {
    return QStringLiteral("%1 × %2").arg(width).arg(height);
}

} // namespace

PictureSizeDialog::PictureSizeDialog(QSize onScreen, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Размер картинки"));
    presetBox = new QComboBox(this);
    presetBox->setAccessibleName(QStringLiteral("Размер"));
    presetBox->addItem(QStringLiteral("как на экране: ") +
                           SizeText(onScreen.width(), onScreen.height()),
                       onScreen);
    for (const Preset& preset : kPresets)
        presetBox->addItem(SizeText(preset.width, preset.height) + QStringLiteral(" (") +
                               QString::fromUtf8(preset.name) + ')',
                           QSize(preset.width, preset.height));
    // It must stay the last entry, where ShowPresetOfSize looks for it, and has no size in its
    // data, which is how TakePreset knows to leave the numbers alone.
    presetBox->addItem(QStringLiteral("свой"));
    widthBox = new QSpinBox(this);
    heightBox = new QSpinBox(this);
    widthBox->setAccessibleName(QStringLiteral("Ширина, точек"));
    heightBox->setAccessibleName(QStringLiteral("Высота, точек"));
    for (QSpinBox* box : {widthBox, heightBox})
        box->setRange(kLeast, kMost);
    resolutionBox = new QComboBox(this);
    resolutionBox->setAccessibleName(QStringLiteral("Разрешение"));
    for (const int dots : kResolutions)
        resolutionBox->addItem(dots == 96 ? QStringLiteral("96 точек на дюйм (как на экране)")
                                          : QStringLiteral("%1 точек на дюйм").arg(dots),
                               dots);

    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(widthBox);
    sizeRow->addWidget(new QLabel(QStringLiteral("×"), this));
    sizeRow->addWidget(heightBox);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Размер:"), presetBox);
    form->addRow(QStringLiteral("Ширина × высота:"), sizeRow);
    form->addRow(QStringLiteral("Разрешение:"), resolutionBox);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(new QLabel(QStringLiteral("Чем выше разрешение, тем крупнее линии и "
                                                "надписи на картинке того же размера."),
                                 this));
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(presetBox, &QComboBox::currentIndexChanged, this, &PictureSizeDialog::TakePreset);
    for (QSpinBox* box : {widthBox, heightBox})
        connect(box, &QSpinBox::valueChanged, this, &PictureSizeDialog::ShowPresetOfSize);
    // The first entry became current while the box was filled, before the connection above, so its
    // size is copied by hand.
    TakePreset(0);
}

void PictureSizeDialog::TakePreset(int index) {
    const QSize size = presetBox->itemData(index).toSize();
    if (!size.isValid())
        return;
    // Setting the width emits valueChanged while the height is still the old one; that
    // half-changed pair could match no preset and turn the box to the last entry.
    choosing_ = true;
    widthBox->setValue(size.width());
    heightBox->setValue(size.height());
    choosing_ = false;
}

// A size typed is the preset of that size, or one of its own.
void PictureSizeDialog::ShowPresetOfSize() {
    if (choosing_)
        return;
    // The first match wins: 1280 and 720 give entry 2, but entry 0 if the plot itself has that
    // size; with no match findData returns -1 and the last entry is shown.
    const int found = presetBox->findData(QSize(widthBox->value(), heightBox->value()));
    presetBox->blockSignals(true);
    presetBox->setCurrentIndex(found >= 0 ? found : presetBox->count() - 1);
    presetBox->blockSignals(false);
}

PictureOptions PictureSizeDialog::Options() const {
    return {QSize(widthBox->value(), heightBox->value()), resolutionBox->currentData().toInt()};
}

} // namespace korvane
