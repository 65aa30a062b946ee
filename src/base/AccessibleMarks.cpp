// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "AccessibleMarks.h"

#include "ForeignAccessible.h"

#include <QAccessible>
#include <QHash>
#include <QObject>

namespace {
using AccessibleMarks::Kind;

constexpr int bit(Kind kind)
{
    return 1 << static_cast<int>(kind);
}

struct Marks
{
    QHash<const QObject*, int> kinds;
    QHash<int, AccessibleMarks::Handler> handlers;
    QAccessible::UpdateHandler previous = nullptr;
    bool installed = false;
    QAccessible::Id focus = 0;
    QAccessible::Id toldFocus = 0;
};

Marks& marks()
{
    static Marks all;
    return all;
}

// A box that takes the focus may report its caret first, the engine's boxes always do. A
// screen reader then takes the box for the focus already, and never names it: the focus is
// told first, and not again when it comes. Whether the event goes on to the bus.
bool focusBeforeCaret(QAccessibleEvent* event)
{
    Marks& all = marks();
    if (event->type() == QAccessible::Focus) {
        QAccessibleInterface* iface = event->accessibleInterface();
        const QAccessible::Id id = iface ? QAccessible::uniqueId(iface) : 0;
        const bool told = id != 0 && id == all.toldFocus;
        all.toldFocus = 0;
        all.focus = id;
        return !told;
    }
    if (event->type() != QAccessible::TextCaretMoved)
        return true;
    // A web page's box is the engine's own interface.
    QAccessibleInterface* iface = event->accessibleInterface();
    if (!iface || !ForeignAccessible::focused(iface) || QAccessible::uniqueId(iface) == all.focus)
        return true;
    all.focus = all.toldFocus = QAccessible::uniqueId(iface);
    ForeignAccessible::sendFocus(iface);
    return true;
}

void sawEvent(QAccessibleEvent* event)
{
    if (!focusBeforeCaret(event))
        return;
    const Marks& all = marks();
    const auto found = all.kinds.constFind(event->object());
    if (found != all.kinds.constEnd()) {
        for (auto h = all.handlers.constBegin(); h != all.handlers.constEnd(); ++h) {
            if (found.value() & h.key()) {
                h.value()(event);
                return;
            }
        }
    }
    AccessibleMarks::send(event);
}
} // namespace

void AccessibleMarks::mark(QObject* object, Kind kind)
{
    Marks& all = marks();
    int& kinds = all.kinds[object];
    if (kinds == 0) {
        QObject::connect(object, &QObject::destroyed, [object] { marks().kinds.remove(object); });
    }
    kinds |= bit(kind);
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(object))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

bool AccessibleMarks::isMarked(const QObject* object, Kind kind)
{
    return marks().kinds.value(object) & bit(kind);
}

void AccessibleMarks::handleEvents(Kind kind, Handler handle)
{
    Marks& all = marks();
    all.handlers.insert(bit(kind), handle);
    if (!all.installed) {
        all.installed = true;
        all.previous = QAccessible::installUpdateHandler(sawEvent);
    }
}

void AccessibleMarks::send(QAccessibleEvent* event)
{
    Marks& all = marks();
    if (all.previous) {
        all.previous(event);
        return;
    }
    // Qt has applied a model change to its table before any handler sees it, and the bus
    // carries none: passing it on again would apply it twice.
    if (event->type() == QAccessible::TableModelChanged)
        return;
    // Qt offers no call to the bus itself: the event goes round again without a handler. The
    // one put back may be another copy of this file's, in the web module.
    const QAccessible::UpdateHandler current = QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(current);
}
