// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include "Form.h"

#include <QDialog>

// A dialog window of the program: fixed size in twips, its close box unloads it, and Esc does
// only what the dialog itself says.
class FormDialog : public QDialog, public Form
{
    Q_OBJECT

public:
    explicit FormDialog(
        const QString& name, const QString& title, int clientWidthTwips, int clientHeightTwips);
    QWidget* widget() override { return this; }

    // Places a control by its left, top, width and height in twips.
    static void place(QWidget* control, int left, int top, int width, int height);

    // Esc does nothing unless a dialog has a cancel button.
    void reject() override { }

protected:
    void closeEvent(QCloseEvent* event) override;
};
