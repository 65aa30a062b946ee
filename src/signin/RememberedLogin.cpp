// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "RememberedLogin.h"

#include "CredentialFiles.h"
#include "PasswordStore.h"

namespace RememberedLogin {
using namespace CredentialFiles;

void prepareFiles()
{
    createFolder();
    for (const QString& file : { SaveCheck, LoadName, LoadPass, LoadLadder })
        SaveTextToFile(path(file), QString(), false);
}

QString loadPassword()
{
    const QString inFile = readValue(path(LoadPass));
    if (inFile.isEmpty())
        return PasswordStore::read().value_or(QString());
    // A password left in the clear by an earlier run moves into the store once one answers.
    if (PasswordStore::write(inFile))
        SaveTextToFile(path(LoadPass), QString(), true);
    return inFile;
}

Values load()
{
    Values v;
    v.save = readValue(path(SaveCheck)) == QLatin1String("true");
    v.name = readValue(path(LoadName));
    v.ladder = readValue(path(LoadLadder));
    return v;
}

void store(bool save, const QString& name, const QString& pass, const QString& ladder)
{
    if (!save) {
        SaveTextToFile(path(SaveCheck), QStringLiteral("false"), true);
        return;
    }
    SaveTextToFile(path(SaveCheck), QStringLiteral("true"), true);
    SaveTextToFile(path(LoadName), name, true);
    SaveTextToFile(path(LoadPass), PasswordStore::write(pass) ? QString() : pass, true);
    SaveTextToFile(path(LoadLadder), ladder, true);
}
} // namespace RememberedLogin
