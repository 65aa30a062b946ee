// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

class QLabel;

namespace LiveStatus {
// Shows a label to screen readers as a status line, so each new text it is given is read out.
void mark(QLabel* label);
}
