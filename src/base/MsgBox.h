// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include <QString>
#include <functional>

class QWidget;

// The program's message box: a text, an OK button, no icon, the program's title as caption.
class MsgBox
{
public:
    static inline const QString Title = QStringLiteral("rungsmith");

    static void show(QWidget* owner, const QString& text);

    // Tests answer message boxes themselves instead of showing them; null restores the real box.
    using Handler = std::function<void(const QString& text)>;
    static void setHandler(Handler handler);
};
