// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "LiveStatus.h"

#include <QAccessibleWidget>
#include <QLabel>

namespace {
constexpr char Property[] = "liveStatus";

// A label seen as a status bar: its text is its name, and QLabel reports each change of it.
class LiveStatusLabel : public QAccessibleWidget
{
public:
    explicit LiveStatusLabel(QLabel* label)
        : QAccessibleWidget(label, QAccessible::StatusBar)
    { }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<QLabel*>(widget())->text();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* factory(const QString&, QObject* object)
{
    auto* label = qobject_cast<QLabel*>(object);
    return label && label->property(Property).toBool() ? new LiveStatusLabel(label) : nullptr;
}
} // namespace

void LiveStatus::mark(QLabel* label)
{
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
    label->setProperty(Property, true);
    // Building the label may already have made its plain interface; drop it so ours is made.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(label))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}
