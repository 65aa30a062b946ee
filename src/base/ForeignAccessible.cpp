// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "ForeignAccessible.h"

#include "AccessibleMarks.h"

#include <QAccessible>

bool ForeignAccessible::focused(QAccessibleInterface* iface)
{
    return iface->isValid() && iface->state().focused;
}

void ForeignAccessible::sendFocus(QAccessibleInterface* iface)
{
    // The event's constructor asks the interface for its object.
    QAccessibleEvent focus(iface, QAccessible::Focus);
    AccessibleMarks::send(&focus);
}
