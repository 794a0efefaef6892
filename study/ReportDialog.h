// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class QLineEdit;

namespace korvane {

// Asks who hands the report in: the student's name, group and variant number, any of them left
// blank. The texts stay from one report to the next.
class ReportDialog : public QDialog {
    Q_OBJECT

public:
    explicit ReportDialog(QWidget* parent = nullptr);

    QLineEdit* studentEdit;
    QLineEdit* groupEdit;
    QLineEdit* variantNumberEdit;
};

} // namespace korvane
