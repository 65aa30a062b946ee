// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "PasswordBox.h"

#include "AccessibleMarks.h"

#include <QAccessible>
#include <QLineEdit>
#include <QStyle>

namespace {
// Qt reads the box's text to the bus only as the mask, but its change events carry the typed
// characters themselves.
void maskText(QAccessibleEvent* event)
{
    // The event's object is taken to be the line edit that make marked; a box set back to Normal
    // echo shows its text on screen anyway, so its events pass on unchanged.
    auto* box = static_cast<QLineEdit*>(event->object());
    if (box->echoMode() == QLineEdit::Normal) {
        AccessibleMarks::send(event);
        return;
    }
    // The style's own mask character, so the bus hears the same character the screen shows.
    const QChar maskChar(box->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, box));
    // Each text becomes as many mask characters as it has, so positions and lengths stay right for
    // the reader: "abc" becomes three mask characters, and under NoEcho it becomes empty text.
    const auto mask = [box, maskChar](const QString& text) {
        return box->echoMode() == QLineEdit::NoEcho ? QString() : QString(text.size(), maskChar);
    };
    switch (event->type()) {
    case QAccessible::TextInserted: {
        const auto* inserted = static_cast<QAccessibleTextInsertEvent*>(event);
        QAccessibleTextInsertEvent masked(
            box, inserted->changePosition(), mask(inserted->textInserted()));
        AccessibleMarks::send(&masked);
        break;
    }
    case QAccessible::TextRemoved: {
        const auto* removed = static_cast<QAccessibleTextRemoveEvent*>(event);
        QAccessibleTextRemoveEvent masked(
            box, removed->changePosition(), mask(removed->textRemoved()));
        AccessibleMarks::send(&masked);
        break;
    }
    // An update carries both a removed and an inserted text, and both are masked.
    case QAccessible::TextUpdated: {
        const auto* updated = static_cast<QAccessibleTextUpdateEvent*>(event);
        QAccessibleTextUpdateEvent masked(box, updated->changePosition(),
            mask(updated->textRemoved()), mask(updated->textInserted()));
        AccessibleMarks::send(&masked);
        break;
    }
    // Any other event goes on as it came; only the three text-change events are rebuilt.
    default:
        AccessibleMarks::send(event);
    }
}
} // namespace

void PasswordBox::make(QLineEdit* box)
{
    // Password echo hides the text on screen, and maskText, registered for the Password kind,
    // rewrites the bus events of each box marked with that kind.
    box->setEchoMode(QLineEdit::Password);
    AccessibleMarks::handleEvents(AccessibleMarks::Kind::Password, maskText);
    AccessibleMarks::mark(box, AccessibleMarks::Kind::Password);
}
