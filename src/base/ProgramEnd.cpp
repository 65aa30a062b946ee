// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "ProgramEnd.h"

#include <QApplication>
#include <QMap>
#include <QSocketNotifier>
#include <QThread>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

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
// The signal handler's end of a pair whose other end the event loop watches; it never blocks, so
// a burst of signals cannot hang the handler.
int signalWrite = -1;
int endedBy = 0;
std::function<void()>& lastStep()
{
    static std::function<void()> step;
    return step;
}

void noteSignal(int signal)
{
    // The interrupted code may be about to read errno.
    const int saved = errno;
    const auto number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(signalWrite, &number, 1);
    errno = saved;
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

void ProgramEnd::setLastStep(std::function<void()> step)
{
    lastStep() = std::move(step);
}

int ProgramEnd::endingSignal()
{
    return endedBy;
}

void ProgramEnd::endBySignal(int signal)
{
    cleanUp();
    std::fflush(nullptr);
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
    // Only a signal whose default is not to end gets here.
    ::_exit(128 + signal);
}

void ProgramEnd::cleanUpOnSignals()
{
    int pair[2];
    if (signalWrite >= 0
        || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pair) != 0)
        return;
    signalWrite = pair[0];
    auto* notifier
        = new QSocketNotifier(pair[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier] {
        unsigned char number = 0;
        if (::read(int(notifier->socket()), &number, 1) != 1)
            return;
        // A second signal while the first one's end is under way ends at once.
        if (endedBy != 0)
            endBySignal(endedBy);
        endedBy = number;
        cleanUp();
        if (lastStep())
            std::exchange(lastStep(), nullptr)();
        // Only the main loop lets every window end as at File, Exit; from inside a dialog's
        // wait the program ends at once, cleaned up already.
        if (QThread::currentThread()->loopLevel() == 1 && !QApplication::activeModalWidget())
            QCoreApplication::quit();
        else
            endBySignal(endedBy);
    });
    struct sigaction action = {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int sig : { SIGTERM, SIGINT, SIGHUP })
        ::sigaction(sig, &action, nullptr);
}
