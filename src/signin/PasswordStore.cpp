// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "PasswordStore.h"

#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace {
QString service = QStringLiteral("rungsmith");
PasswordStore::Backend backend;
const QString Key = QStringLiteral("loadpass");

// Runs a job to its end or to the time limit, whichever comes first; true when it succeeded.
bool finishes(QKeychain::Job* job, bool* finished = nullptr)
{
    QEventLoop loop;
    bool done = false;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&] {
        done = true;
        loop.quit();
    });
    QTimer::singleShot(PasswordStore::TimeoutMs, &loop, &QEventLoop::quit);
    job->start();
    if (!done)
        loop.exec();
    if (finished)
        *finished = done;
    if (!done) {
        // Left to finish on its own; it deletes itself then.
        QObject::disconnect(job, nullptr, &loop, nullptr);
        return false;
    }
    return job->error() == QKeychain::NoError;
}
bool writeKeyed(const QString& key, const QString& password)
{
    auto* job = new QKeychain::WritePasswordJob(service);
    job->setKey(key);
    job->setTextData(password);
    return finishes(job);
}

std::optional<QString> readKeyed(const QString& key)
{
    auto* job = new QKeychain::ReadPasswordJob(service);
    job->setKey(key);
    // Keep the job alive past its finish so its data can be read.
    job->setAutoDelete(false);
    std::optional<QString> result;
    bool finished = false;
    if (finishes(job, &finished))
        result = job->textData();
    if (finished)
        delete job;
    else
        job->setAutoDelete(true);
    return result;
}
} // namespace

void PasswordStore::setService(const QString& name)
{
    service = name;
}

void PasswordStore::setBackend(Backend b)
{
    backend = std::move(b);
}

bool PasswordStore::write(const QString& password)
{
    if (backend.write)
        return backend.write(password);
    return writeKeyed(Key, password);
}

std::optional<QString> PasswordStore::read()
{
    if (backend.read)
        return backend.read();
    return readKeyed(Key);
}

bool PasswordStore::writeFor(const QString& key, const QString& password)
{
    if (backend.writeFor)
        return backend.writeFor(key, password);
    return writeKeyed(key, password);
}

std::optional<QString> PasswordStore::readFor(const QString& key)
{
    if (backend.readFor)
        return backend.readFor(key);
    return readKeyed(key);
}

bool PasswordStore::removeFor(const QString& key)
{
    if (backend.removeFor)
        return backend.removeFor(key);
    auto* job = new QKeychain::DeletePasswordJob(service);
    job->setKey(key);
    job->setAutoDelete(false);
    bool finished = false;
    const bool removed
        = finishes(job, &finished) || (finished && job->error() == QKeychain::EntryNotFound);
    if (finished)
        delete job;
    else
        job->setAutoDelete(true);
    return removed;
}
