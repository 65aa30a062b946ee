// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "QuietStart.h"

#include <QFile>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {
// Owns the start's attributes and descriptor steps, released on every way out.
struct SpawnSetup
{
    posix_spawnattr_t attributes {};
    posix_spawn_file_actions_t actions {};
    bool attributesMade = false;
    bool actionsMade = false;

    ~SpawnSetup()
    {
        if (actionsMade)
            posix_spawn_file_actions_destroy(&actions);
        if (attributesMade)
            posix_spawnattr_destroy(&attributes);
    }

    bool make()
    {
        attributesMade = posix_spawnattr_init(&attributes) == 0;
        actionsMade = attributesMade && posix_spawn_file_actions_init(&actions) == 0;
        if (!actionsMade)
            return false;
        // A session of its own, no signal blocked, and every signal handled as by default: the
        // program inherits neither this program's terminal, nor its mask, nor signals it ignores.
        sigset_t none;
        sigset_t all;
        sigemptyset(&none);
        sigfillset(&all);
        const short flags = POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
        return posix_spawnattr_setflags(&attributes, flags) == 0
            && posix_spawnattr_setsigmask(&attributes, &none) == 0
            && posix_spawnattr_setsigdefault(&attributes, &all) == 0
            && posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0) == 0
            && posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0) == 0
            && posix_spawn_file_actions_adddup2(&actions, 1, 2) == 0
            && posix_spawn_file_actions_addclosefrom_np(&actions, 3) == 0;
    }
};
} // namespace

bool startQuietly(const QString& program)
{
    const QByteArray path = QFile::encodeName(program);
    char* const argv[] = { const_cast<char*>(path.constData()), nullptr };
    SpawnSetup setup;
    if (!setup.make())
        return false;
    pid_t child = 0;
    // The engine's threads are left alone: no fork handlers run, and a program that cannot be
    // run is reported here.
    if (posix_spawn(&child, path.constData(), &setup.actions, &setup.attributes, argv, environ)
        != 0)
        return false;
    int status = 0;
    pid_t waited = 0;
    while ((waited = ::waitpid(child, &status, WNOHANG)) < 0 && errno == EINTR) { }
    // The program is not this program's child to wait for: nothing says it runs.
    if (waited < 0)
        return false;
    // Ended already: it started only if it ended well.
    if (waited == child)
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    // It runs on; its end is collected off the user-interface thread, so it leaves no zombie.
    std::thread([child] {
        int ended = 0;
        while (::waitpid(child, &ended, 0) < 0 && errno == EINTR) { }
    }).detach();
    return true;
}
