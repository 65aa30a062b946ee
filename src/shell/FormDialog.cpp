// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "FormDialog.h"

#include "Forms.h"
#include "Twips.h"

#include <QCloseEvent>
#include <QFont>

FormDialog::FormDialog(
    const QString& name, const QString& title, int clientWidthTwips, int clientHeightTwips)
{
    setObjectName(name);
    setWindowTitle(title);
    // A fixed single border: a title and a close box, nothing to minimise or maximise.
    setWindowFlags(
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Sized in twips for a small dialog font; the desktop's larger default would not fit.
    QFont small = font();
    small.setPointSizeF(8);
    setFont(small);
    setFixedSize(Twips::toPixels(clientWidthTwips), Twips::toPixels(clientHeightTwips));
}

void FormDialog::place(QWidget* control, int left, int top, int width, int height)
{
    control->setGeometry(Twips::toPixels(left), Twips::toPixels(top), Twips::toPixels(width),
        Twips::toPixels(height));
}

void FormDialog::closeEvent(QCloseEvent* event)
{
    event->accept();
    Forms::unload(this);
}
