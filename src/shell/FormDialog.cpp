// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "FormDialog.h"

#include "Forms.h"
#include "Twips.h"

#include <QCloseEvent>

FormDialog::FormDialog(const QString& name, const QString& title, int clientWidthTwips, int clientHeightTwips)
{
    setObjectName(name);
    setWindowTitle(title);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFixedSize(Twips::toPixels(clientWidthTwips), Twips::toPixels(clientHeightTwips));
}

void FormDialog::place(QWidget* control, int left, int top, int width, int height)
{
    control->setGeometry(Twips::toPixels(left), Twips::toPixels(top), Twips::toPixels(width), Twips::toPixels(height));
}

void FormDialog::closeEvent(QCloseEvent* event)
{
    event->accept();
    Forms::unload(this);
}
