// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include <QString>

// Where a downloaded file is saved: in the given folder, under the name the page suggests,
// never over a file that is already there.
namespace DownloadTarget {
// The path to save to, or an empty text when no free name is found or the folder cannot be made.
QString pathFor(const QString& folder, const QString& suggestedName);
// The user's download folder.
QString folder();
} // namespace DownloadTarget
