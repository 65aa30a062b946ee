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

    // Places a control by its left, top, width and height in twips, scaled to the dialog's font.
    void place(QWidget* control, int left, int top, int width, int height) const;
    // The same for a control laid out in twips at the given scale, inside any window.
    static void place(QWidget* control, double scale, int left, int top, int width, int height);
    // The scale a control's nearest laid-out ancestor (or itself) was placed with; 1 for none.
    static double scaleOf(const QWidget* control);
    // Pixels for a length in twips, scaled to the dialog's font.
    int scaled(int twips) const;

    // The design font the twips were drawn for: its average letter width and line height at
    // 96 dots per inch.
    static constexpr double DesignCharWidth = 6.0;
    static constexpr double DesignLineHeight = 13.0;
    // How much larger the dialog's font is than the design font; layouts grow by this much so
    // every text keeps the room it was drawn with.
    static double fontScale(const QFont& font);
    double scale() const { return m_scale; }

    // Esc does nothing unless a dialog has a cancel button.
    void reject() override { }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    double m_scale = 1;
};
