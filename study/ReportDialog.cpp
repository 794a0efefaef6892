// SPDX-License-Identifier: GPL-3.0-or-later
#include "study/ReportDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace korvane {

// Builds a form of three text fields with OK and Cancel that just accept or reject it: the texts
// are not checked here, and whoever opened the dialog reads them from the public fields
// afterwards.
ReportDialog::ReportDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Отчёт"));
    auto* form = new QFormLayout;
    // Builds one labelled field and returns it for its member. It takes its minimum width of 320
    // here and is owned by the dialog through its parent.
    const auto field = [&](const QString& label, const QString& name) {
        auto* edit = new QLineEdit(this);
        edit->setAccessibleName(name);
        edit->setMinimumWidth(320);
        form->addRow(label, edit);
        return edit;
    };
    studentEdit = field(QStringLiteral("Студент:"), QStringLiteral("Студент"));
    groupEdit = field(QStringLiteral("Группа:"), QStringLiteral("Группа"));
    variantNumberEdit = field(QStringLiteral("Вариант:"), QStringLiteral("Номер варианта"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(QStringLiteral("Кто сдаёт отчёт; пустое поле в отчёт не входит."), this));
    layout->addLayout(form);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

} // namespace korvane
