// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "WindowRole.h"

#include <QAccessibleWidget>
#include <QSet>
#include <QWidget>

namespace {
constexpr char Property[] = "accessibleWindow";

// The classes of the windows marked: the factory is asked about every object, the engine's own
// among them, and looks at none whose class it was not told of.
QSet<QString>& markedClasses()
{
    static QSet<QString> names;
    return names;
}

QAccessibleInterface* factory(const QString& className, QObject* object)
{
    if (!markedClasses().contains(className))
        return nullptr;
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
    markedClasses().insert(QString::fromLatin1(window->metaObject()->className()));
    window->setProperty(Property, true);
    // Building the window may already have made its plain interface; drop it so ours is made.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(window))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}
