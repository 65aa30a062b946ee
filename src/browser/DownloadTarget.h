// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include <QString>

// Where a downloaded file is saved: in the given folder, under the name the page suggests made
// safe, never over a file that is already there.
namespace DownloadTarget {
// The page's name made safe to show and to save: its last part only, without control or
// invisible format characters (direction marks, zero-width spaces, soft hyphens), without a leading
// dot, at most MaxNameBytes long with its extension kept; "download" when nothing is left.
QString safeName(const QString& suggestedName);
constexpr int MaxNameBytes = 200;
// Creates an empty file under the safe name, or the first free copy name, and returns its path, so
// no two downloads share a file. Empty when the folder cannot be made or written, or no copy name
// is free; error then says why.
QString pathFor(const QString& folder, const QString& suggestedName, QString* error = nullptr);
// Moves a finished file over its reserved name; across file systems it is copied, and the
// target removed when the copy fails. error then says why.
bool moveInto(const QString& from, const QString& to, QString* error = nullptr);
// The user's download folder.
QString folder();
} // namespace DownloadTarget
