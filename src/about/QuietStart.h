// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include <QString>

// Starts an outside program detached in a session of its own, with its standard input and
// outputs on /dev/null and none of this program's other descriptors, so it can neither hold
// the web engine's helpers alive nor write to this program's terminal.
bool startQuietly(const QString& program);
