// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "FormDialog.h"

#include "Forms.h"
#include "Twips.h"

#include <QCloseEvent>
#include <QFont>
#include <QFontMetricsF>
#include <QVariant>
#include <algorithm>

namespace {
const char* const ScaleProperty = "twipScale";
} // namespace

FormDialog::FormDialog(
    const QString& name, const QString& title, int clientWidthTwips, int clientHeightTwips)
{
    setObjectName(name);
    setWindowTitle(title);
    // A fixed single border: a title and a close box, nothing to minimise or maximise.
    setWindowFlags(
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The twips were drawn for a small dialog font; the layout grows with the font in use.
    QFont small = font();
    small.setPointSizeF(8);
    setFont(small);
    m_scale = fontScale(small);
    setProperty(ScaleProperty, m_scale);
    setFixedSize(scaled(clientWidthTwips), scaled(clientHeightTwips));
}

double FormDialog::fontScale(const QFont& font)
{
    const QFontMetricsF metrics(font);
    const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const double charWidth = metrics.horizontalAdvance(alphabet) / alphabet.size();
    // One factor for both directions keeps the dialog's proportions.
    return std::max(charWidth / DesignCharWidth, metrics.height() / DesignLineHeight);
}

int FormDialog::scaled(int twips) const
{
    return Twips::toPixels(twips * m_scale);
}

void FormDialog::place(QWidget* control, int left, int top, int width, int height) const
{
    place(control, m_scale, left, top, width, height);
}

void FormDialog::place(QWidget* control, double scale, int left, int top, int width, int height)
{
    // Both edges scaled, so controls that touch in twips still touch in pixels.
    const auto px = [scale](int twips) {
        return Twips::toPixels(twips * scale);
    };
    const int x = px(left);
    const int y = px(top);
    control->setGeometry(x, y, px(left + width) - x, px(top + height) - y);
}

double FormDialog::scaleOf(const QWidget* control)
{
    for (const QWidget* w = control; w; w = w->parentWidget()) {
        const QVariant scale = w->property(ScaleProperty);
        if (scale.isValid())
            return scale.toDouble();
    }
    return 1;
}

void FormDialog::closeEvent(QCloseEvent* event)
{
    event->accept();
    Forms::unload(this);
}
