// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

class QLineEdit;

namespace PasswordBox {
// Hides what is typed in box, on the screen and on the accessibility bus alike: screen readers
// hear only the mask character, never a typed one.
void make(QLineEdit* box);
} // namespace PasswordBox
