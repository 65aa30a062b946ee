// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "CentredModal.h"

#include <QDialog>
#include <QWindow>

void execCentredOn(QDialog* dialog, const QWidget* over)
{
    if (over && over->isVisible()) {
        const QRect frame = dialog->frameGeometry();
        const QPoint frameOffset = dialog->geometry().topLeft() - frame.topLeft();
        QRect placed(QPoint(), frame.size());
        placed.moveCenter(over->frameGeometry().center());
        // A moved dialog keeps its place; an unmoved one would be centred on the screen.
        dialog->move(placed.topLeft() + frameOffset);
        // Kept over that window by the compositor too, where a program cannot place its windows.
        dialog->winId();
        dialog->windowHandle()->setTransientParent(over->windowHandle());
    }
    dialog->exec();
}
