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
// "true" when the last password saved went to the secret store, "false" when to LoadPass.
inline const QString PasswordInStore = QStringLiteral("passwordinstore.txt");

// $XDG_DATA_HOME/rungsmith/data: per user, since the program's own folder is shared and read-only.
QString folder();
QString path(const QString& fileName);
// Creates the folder, readable by its owner only; false when it cannot.
bool createFolder();

// Writes a text, replacing the file or appending to it; false on any failure, or when the path is
// not a regular file. The file is left readable by its owner only.
bool SaveTextToFile(const QString& FileFullPath, const QString& sText, bool Overwrite = false);
// No remembered value is longer; a larger file is read only this far.
constexpr qint64 MaxValueBytes = 4096;
// A file's value: its text up to the first line end; empty when missing, unreadable or not a
// regular file.
QString readValue(const QString& FileFullPath);
} // namespace CredentialFiles
