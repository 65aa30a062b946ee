// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "RememberedLogin.h"

#include "CredentialFiles.h"
#include "PasswordStore.h"
#include "StagedFiles.h"

namespace RememberedLogin {
using namespace CredentialFiles;

void prepareFiles()
{
    createFolder();
    for (const QString& file : { SaveCheck, LoadName, LoadPass, LoadLadder })
        SaveTextToFile(path(file), QString(), false);
}

namespace {
// Puts the staged files in place with the password: in the store when one answers, else in its
// file; the marker says which holds the last one saved, so an older password left in the store
// never comes back. The files go first and the store only once they are in place, so a disk that
// takes nothing leaves the store as it was; when the store then does not take the password, a
// spare set staged beforehand keeps it in its file.
std::unique_ptr<PendingStore> storePassword(StagedFiles& files, const QString& pass)
{
    auto spare = std::make_unique<StagedFiles>(QStringLiteral(".spare"));
    if (!files.stage(path(LoadPass), QString())
        || !files.stage(path(PasswordInStore), QStringLiteral("true"))
        || !spare->stage(path(LoadPass), pass)
        || !spare->stage(path(PasswordInStore), QStringLiteral("false")) || !files.commit())
        return std::make_unique<PendingStore>(false);
    return std::make_unique<PendingStore>(std::move(spare), PasswordStore::startWrite(pass));
}
} // namespace

PendingStore::PendingStore(bool kept)
    : m_kept(kept)
    , m_finished(true)
{ }

PendingStore::PendingStore(std::unique_ptr<StagedFiles> spare, PasswordStore::PendingWrite write)
    : m_spare(std::move(spare))
    , m_write(std::move(write))
{ }

PendingStore::~PendingStore()
{
    if (m_finished)
        return;
    if (m_write->answered())
        finish();
    else
        m_spare->commit();
}

bool PendingStore::finish()
{
    if (m_finished)
        return m_kept;
    m_finished = true;
    m_kept = m_write->wait() || m_spare->commit();
    m_spare.reset();
    return m_kept;
}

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
    StagedFiles files;
    storePassword(files, inFile)->finish();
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

bool store(bool save, const QString& name, const QString& pass, const QString& ladder)
{
    return startStore(save, name, pass, ladder)->finish();
}

std::unique_ptr<PendingStore> startStore(
    bool save, const QString& name, const QString& pass, const QString& ladder)
{
    createFolder();
    StagedFiles files;
    if (!save) {
        return std::make_unique<PendingStore>(
            files.stage(path(SaveCheck), QStringLiteral("false")) && files.commit());
    }
    if (!files.stage(path(SaveCheck), QStringLiteral("true")) || !files.stage(path(LoadName), name)
        || !files.stage(path(LoadLadder), ladder))
        return std::make_unique<PendingStore>(false);
    return storePassword(files, pass);
}
} // namespace RememberedLogin
