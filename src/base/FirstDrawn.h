// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include <functional>

// Start-up work the first window need not wait for: it runs once the program's first window has
// been drawn, in the order it was handed over, or on the next turn of the event loop when one has
// already been drawn.
namespace FirstDrawn {
void then(std::function<void()> work);
}
