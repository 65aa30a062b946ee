// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "QuietStart.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <linux/close_range.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// Marks every descriptor above the standard three to close when the program starts; marked
// rather than closed, so a failed start can still be reported.
void closeAllOnStart()
{
    if (::syscall(SYS_close_range, 3U, ~0U, CLOSE_RANGE_CLOEXEC) == 0)
        return;
    // Kernels before 5.11: each possible descriptor in turn, up to the process's own limit.
    rlimit limit {};
    const rlim_t bound = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
        ? limit.rlim_cur
        : 65536;
    for (rlim_t fd = 3; fd < bound && fd < 1048576; ++fd)
        ::fcntl(int(fd), F_SETFD, FD_CLOEXEC);
}
} // namespace

// Qt 6.4's detached start takes no step to run in the child, so the two forks are done here,
// with only calls that are safe between fork and exec in a program with threads.
bool startQuietly(const QString& program)
{
    const QByteArray path = QFile::encodeName(program);
    char* const argv[] = { const_cast<char*>(path.constData()), nullptr };
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return false;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return false;
    }
    if (child == 0) {
        ::setsid();
        const int null = ::open("/dev/null", O_RDWR);
        if (null < 0 || ::dup2(null, 0) < 0 || ::dup2(null, 1) < 0 || ::dup2(null, 2) < 0)
            ::_exit(127);
        closeAllOnStart();
        // The program's parent ends at once, so it runs on without this program waiting for it.
        const pid_t grandchild = ::fork();
        if (grandchild == 0) {
            ::execv(argv[0], argv);
            const int error = errno;
            [[maybe_unused]] const ssize_t written = ::write(report[1], &error, sizeof error);
            ::_exit(127);
        }
        ::_exit(grandchild < 0 ? 127 : 0);
    }
    ::close(report[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) { }
    // Nothing to read: the program started, and the report closed with it.
    int error = 0;
    ssize_t got = 0;
    do
        got = ::read(report[0], &error, sizeof error);
    while (got < 0 && errno == EINTR);
    ::close(report[0]);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && got == 0;
}
