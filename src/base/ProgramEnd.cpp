// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "ProgramEnd.h"

#include <QApplication>
#include <QMap>
#include <QSocketNotifier>
#include <QThread>
#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {
ProgramEnd::Hold& theHold()
{
    static ProgramEnd::Hold hold;
    return hold;
}
QMap<int, std::function<void()>>& cleaners()
{
    static QMap<int, std::function<void()>> all;
    return all;
}
int lastCleaner = 0;
// The signal handler's end of a pair whose other end the event loop watches.
int signalWrite = -1;

void noteSignal(int)
{
    const char one = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalWrite, &one, 1);
}
} // namespace

void ProgramEnd::setHold(Hold hold)
{
    theHold() = std::move(hold);
}

bool ProgramEnd::hold(const std::function<void()>& then)
{
    return theHold() && theHold()(then);
}

int ProgramEnd::addCleaner(const std::function<void()>& cleaner)
{
    cleaners().insert(++lastCleaner, cleaner);
    return lastCleaner;
}

void ProgramEnd::removeCleaner(int number)
{
    cleaners().remove(number);
}

void ProgramEnd::cleanUp()
{
    while (!cleaners().isEmpty()) {
        const std::function<void()> cleaner = cleaners().last();
        cleaners().remove(cleaners().lastKey());
        if (cleaner)
            cleaner();
    }
}

void ProgramEnd::now(int status)
{
    cleanUp();
    std::fflush(nullptr);
    ::_exit(status);
}

void ProgramEnd::cleanUpOnSignals()
{
    int pair[2];
    if (signalWrite >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        return;
    signalWrite = pair[0];
    auto* notifier
        = new QSocketNotifier(pair[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier] {
        char byte = 0;
        [[maybe_unused]] const ssize_t got = ::read(int(notifier->socket()), &byte, 1);
        cleanUp();
        // Only the main loop lets every window end as at File, Exit; from inside a dialog's
        // wait the program ends at once, cleaned up already.
        if (QThread::currentThread()->loopLevel() == 1 && !QApplication::activeModalWidget())
            QCoreApplication::quit();
        else
            now(0);
    });
    struct sigaction action = {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int sig : { SIGTERM, SIGINT, SIGHUP })
        ::sigaction(sig, &action, nullptr);
}
