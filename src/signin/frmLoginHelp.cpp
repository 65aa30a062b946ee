// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "frmLoginHelp.h"

#include "base/Sites.h"

#include <QLabel>

frmLoginHelp::frmLoginHelp()
    : FormDialog(QStringLiteral("frmLoginHelp"), QStringLiteral("Login Help"), 4800, 1800)
{
    // The text is built once, here, so its last line shows the site address current when the
    // dialog is made.
    Label1 = new QLabel(text(), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A 120 margin on each side fills the dialog: 120 + 4560 + 120 = 4800 wide, 120 + 1560 + 120 =
    // 1800 high.
    place(Label1, 120, 120, 4560, 1560);
}

QString frmLoginHelp::text()
{
    // One line per login box, joined by line breaks.
    return QStringList {
        QStringLiteral("\u00a4 Ladder Name : This is the assigned name you have for the Ladder."),
        QStringLiteral("\u00a4 Password : This is your assigned password for your Ladder account."),
        QStringLiteral("\u00a4 Ladder Code : This is the Ladder you are assigned to. (demo) ")
            + Sites::current().MainSite + QStringLiteral("/laddercode/"),
    }
        .join(QLatin1Char('\n'));
}
