// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "PasswordStore.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace {
QString service = QStringLiteral("rungsmith");
PasswordStore::Backend backend;
const QString Key = QStringLiteral("loadpass");
} // namespace

// A started job; it may finish during its own start().
struct PasswordStore::JobRun
{
    QPointer<QKeychain::Job> job;
    QElapsedTimer clock;
    bool done = false;
    bool ok = false;
};

namespace {
std::shared_ptr<PasswordStore::JobRun> begin(QKeychain::Job* job)
{
    auto run = std::make_shared<PasswordStore::JobRun>();
    run->job = job;
    run->clock.start();
    QObject::connect(job, &QKeychain::Job::finished, job, [run, job] {
        run->done = true;
        run->ok = job->error() == QKeychain::NoError;
    });
    job->start();
    return run;
}

// Waits for a started job to its end or to the time limit counted from its start; a job left
// unfinished finishes on its own and deletes itself then.
bool await(PasswordStore::JobRun& run)
{
    const qint64 left = PasswordStore::TimeoutMs - run.clock.elapsed();
    if (!run.done && run.job && left > 0) {
        QEventLoop loop;
        QObject::connect(run.job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(left, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return run.done && run.ok;
}

// Runs a job to its end or to the time limit, whichever comes first; true when it succeeded.
bool finishes(QKeychain::Job* job, bool* finished = nullptr)
{
    const std::shared_ptr<PasswordStore::JobRun> run = begin(job);
    const bool ok = await(*run);
    if (finished)
        *finished = run->done;
    return ok;
}
QKeychain::Job* writeJob(const QString& key, const QString& password)
{
    auto* job = new QKeychain::WritePasswordJob(service);
    job->setKey(key);
    job->setTextData(password);
    return job;
}

bool writeKeyed(const QString& key, const QString& password)
{
    return finishes(writeJob(key, password));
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
    return startWrite(password).wait();
}

PasswordStore::PendingWrite::PendingWrite(bool answer)
    : m_answer(answer)
{ }

PasswordStore::PendingWrite::PendingWrite(std::shared_ptr<JobRun> run)
    : m_run(std::move(run))
{ }

bool PasswordStore::PendingWrite::wait()
{
    return m_run ? await(*m_run) : m_answer;
}

bool PasswordStore::PendingWrite::answered() const
{
    return !m_run || m_run->done;
}

PasswordStore::PendingWrite PasswordStore::startWrite(const QString& password)
{
    if (backend.write)
        return PendingWrite(backend.write(password));
    return PendingWrite(begin(writeJob(Key, password)));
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
