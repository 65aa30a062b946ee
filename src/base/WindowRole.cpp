// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "WindowRole.h"

#include "AccessibleMarks.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace {
// Qt asks this factory about each object that needs an accessible interface. Only objects marked
// as windows get one with the Window role; returning nullptr leaves every other object to Qt's own
// interfaces.
QAccessibleInterface* factory(const QString&, QObject* object)
{
    return AccessibleMarks::isMarked(object, AccessibleMarks::Kind::Window)
        ? new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window)
        : nullptr;
}
} // namespace

void WindowRole::mark(QWidget* window)
{
    // The static's initializer installs the factory once in the run, on the first mark; later
    // calls only mark.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
    AccessibleMarks::mark(window, AccessibleMarks::Kind::Window);
}
