// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

class QLabel;
class QString;
class QWidget;

namespace LiveStatus {
// Shows a label to screen readers as a status line, and has each new text it is given read out
// wherever the focus is.
void mark(QLabel* label);

// Has a screen reader read text out wherever the focus is, as a notification of near's window.
void announce(QWidget* near, const QString& text);
} // namespace LiveStatus
