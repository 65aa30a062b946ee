// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "MsgBox.h"

#include <QMessageBox>

namespace {
MsgBox::Handler& handler()
{
    static MsgBox::Handler h;
    return h;
}
} // namespace

void MsgBox::show(QWidget* owner, const QString& text)
{
    if (handler()) {
        handler()(text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, Title, text, QMessageBox::Ok, owner);
    box.setObjectName(QStringLiteral("MsgBox"));
    box.exec();
}

void MsgBox::setHandler(Handler h)
{
    handler() = std::move(h);
}
