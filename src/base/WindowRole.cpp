// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "WindowRole.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace {
constexpr char Property[] = "accessibleWindow";

QAccessibleInterface* factory(const QString&, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    return widget && widget->property(Property).toBool()
        ? new QAccessibleWidget(widget, QAccessible::Window)
        : nullptr;
}
} // namespace

void WindowRole::mark(QWidget* window)
{
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
    window->setProperty(Property, true);
    // Building the window may already have made its plain interface; drop it so ours is made.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(window))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}
