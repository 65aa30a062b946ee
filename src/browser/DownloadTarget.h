// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include <QString>
#include <functional>

// Where a downloaded file is saved: in the given folder, under the name the page suggests made
// safe, never over a file that is already there.
namespace DownloadTarget {
// The page's name made safe to show and to save: its last part only, without control, format or
// other default-ignorable characters (direction marks, zero-width spaces, soft hyphens, the
// combining grapheme joiner, variation selectors), without a leading dot, at most MaxNameBytes
// long with its extension kept; "download" when nothing is left.
QString safeName(const QString& suggestedName);
constexpr int MaxNameBytes = 200;
// Takes the safe name, or the first free copy name, and returns its path, so no two downloads
// share a file. Only the name's partial file (partName) is made now: nothing under the name itself
// until the file is whole. Empty when the folder cannot be made or written, or no copy name is
// free; error then says why.
QString pathFor(const QString& folder, const QString& suggestedName, QString* error = nullptr);
// The file that holds a reserved name until the download is whole.
QString partName(const QString& path);
// Gives a reserved name back, removing its partial file.
void release(const QString& path);
// Called with the bytes copied so far; false stops the copy.
using CopyProgress = std::function<bool(qint64 copied)>;
// Moves a finished file into place: over the reserved name's partial file, copied in steps when
// on another file system, then to the name itself, which is never replaced: a file put there
// meanwhile leaves the download the next free copy name. Gives the path saved; empty when it
// failed or was stopped, the partial file then removed and error saying why.
QString moveInto(const QString& from, const QString& to, QString* error = nullptr,
    const CopyProgress& progress = {});
// The user's download folder.
QString folder();
} // namespace DownloadTarget
