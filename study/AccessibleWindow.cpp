// SPDX-License-Identifier: GPL-3.0-or-later
#include "study/AccessibleWindow.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QList>
#include <QWidget>

namespace korvane {

namespace {

// Makes chosen widgets appear to screen readers as windows and leaves chosen children out of them.
// The two functions at the end only set dynamic properties on widgets; the factory reads one to
// decide whether to build an AccessibleWindow, and that object reads the other to filter its
// children. The filter runs anew on each query, so a child hidden later is still left out.
constexpr const char* kWindowProperty = "korvaneAccessibleWindow";
constexpr const char* kHiddenProperty = "korvaneHiddenFromScreenReaders";

class AccessibleWindow : public QAccessibleWidget {
public:
    explicit AccessibleWindow(QWidget* window) : QAccessibleWidget(window, QAccessible::Window) {}

    // This and the next two overrides share ReadChildren, so counts and indices agree: with the
    // second of three children hidden, the third has index 1.
    int childCount() const override { return static_cast<int>(ReadChildren().size()); }

    QAccessibleInterface* child(int index) const override {
        const QList<QAccessibleInterface*> children = ReadChildren();
        return index >= 0 && index < children.size() ? children.at(index) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        return static_cast<int>(ReadChildren().indexOf(const_cast<QAccessibleInterface*>(child)));
    }

private:
    // The widget's accessible children, less those out of sight.
    QList<QAccessibleInterface*> ReadChildren() const {
        QList<QAccessibleInterface*> children;
        for (int i = 0, count = QAccessibleWidget::childCount(); i < count; ++i) {
            QAccessibleInterface* next = QAccessibleWidget::child(i);
            if (next && !next->object()->property(kHiddenProperty).toBool())
                children.append(next);
        }
        return children;
    }
};

// Asked for each class of an object, the most derived first: the property decides.
QAccessibleInterface* WindowFactory(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget && widget->isWindow() && widget->property(kWindowProperty).toBool())
        return new AccessibleWindow(widget);
    // Null lets Qt go on to its other factories.
    return nullptr;
}

} // namespace

void ReportAsWindow(QWidget& window) {
    // A static's initialiser runs once, so many windows still install a single factory.
    static const bool installed = (QAccessible::installFactory(WindowFactory), true);
    static_cast<void>(installed);
    window.setProperty(kWindowProperty, true);
}

void HideFromScreenReaders(QWidget& child) {
    child.setProperty(kHiddenProperty, true);
}

} // namespace korvane
