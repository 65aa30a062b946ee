// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

class QAccessibleInterface;

// Calls on an accessible interface that may be the web engine's own. The engine's library is
// built without type information, so the sanitizers' type check takes every call on its
// objects for a fault ("invalid vptr"); this file alone is built without that one check, the
// address checks kept (see src/base/CMakeLists.txt).
namespace ForeignAccessible {
// Whether the interface is still valid and has the focus.
bool focused(QAccessibleInterface* iface);
// Sends a Focus event for the interface on to the bus.
void sendFocus(QAccessibleInterface* iface);
} // namespace ForeignAccessible
