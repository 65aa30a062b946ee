// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include <QString>

// The remembered sign-in: four small text files in the user's own data folder.
namespace CredentialFiles {
inline const QString SaveCheck = QStringLiteral("savecheck.txt");
inline const QString LoadName = QStringLiteral("loadname.txt");
inline const QString LoadPass = QStringLiteral("loadpass.txt");
inline const QString LoadLadder = QStringLiteral("loadladder.txt");

// $XDG_DATA_HOME/rungsmith/data: per user, since the program's own folder is shared and read-only.
QString folder();
QString path(const QString& fileName);
// Creates the folder, readable by its owner only; false when it cannot.
bool createFolder();

// Writes a text, replacing the file or appending to it; false on any failure. New files are
// readable by their owner only.
bool SaveTextToFile(const QString& FileFullPath, const QString& sText, bool Overwrite = false);
// A file's value: its text up to the first line end; empty when missing or unreadable.
QString readValue(const QString& FileFullPath);
} // namespace CredentialFiles
