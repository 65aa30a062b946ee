// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include <QString>

// Starts an outside program as a child in a session of its own, with its standard input and
// outputs on /dev/null, none of this program's other descriptors, no blocked signal and every
// signal at its default, so it can neither hold the web engine's helpers alive nor write to
// this program's terminal. False when it could not be started or waited for.
bool startQuietly(const QString& program);
