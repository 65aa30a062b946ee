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

namespace {
// The password goes to the store when one answers, else to its file; the marker says which
// holds the last one saved, so an older password left in the store never comes back.
void storePassword(const QString& pass)
{
    const bool inStore = PasswordStore::write(pass);
    SaveTextToFile(path(LoadPass), inStore ? QString() : pass, true);
    SaveTextToFile(
        path(PasswordInStore), inStore ? QStringLiteral("true") : QStringLiteral("false"), true);
}
} // namespace

QString loadPassword()
{
    QString inFile = readValue(path(LoadPass));
    if (inFile.isEmpty()) {
        if (readValue(path(PasswordInStore)) == QLatin1String("false"))
            return {};
        return PasswordStore::read().value_or(QString());
    }
    // A password left in the clear by an earlier run moves into the store once one answers.
    createFolder();
    storePassword(inFile);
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
    createFolder();
    if (!save) {
        SaveTextToFile(path(SaveCheck), QStringLiteral("false"), true);
        return;
    }
    SaveTextToFile(path(SaveCheck), QStringLiteral("true"), true);
    SaveTextToFile(path(LoadName), name, true);
    storePassword(pass);
    SaveTextToFile(path(LoadLadder), ladder, true);
}
} // namespace RememberedLogin
