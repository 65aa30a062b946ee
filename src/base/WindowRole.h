// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

class QWidget;

namespace WindowRole {
// Shows a plain widget made a window to screen readers as a window, as a main window is: Qt
// otherwise gives it the role of a pane inside one.
void mark(QWidget* window);
}
