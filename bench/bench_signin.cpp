// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
// The sign-in's own costs beside curl fetching the same addresses from the demo league.
#include "DemoLeague.h"
#include "base/Forms.h"
#include "base/PageAddresses.h"
#include "base/Sites.h"
#include "base/SystemTrust.h"
#include "signin/LoginReply.h"
#include "signin/Module2.h"
#include "signin/frmLogin.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {
// Sorts its own copy, since the vector is taken by value, and returns the element at size/2. For
// an odd count that is the middle value; for an even count it is the upper of the two middle
// values, so {4, 1, 3, 2} sorts to 1 2 3 4 and gives 3. The vector must hold at least one value.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Runs work the given number of times, timing each run with a fresh QElapsedTimer, and returns the
// median in milliseconds; 2 500 000 ns divided by 1e6 is 2.5 ms. With runs set to 1, as verdictMs
// uses it, the result is that single time.
double timeMs(const std::function<void()>& work, int runs)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    return median(times);
}

// One run of a program: what it printed and the most memory it held, in MB.
struct Run
{
    // Everything the child wrote to its stdout, read until the pipe reports end of file.
    QByteArray out;
    // Stays 0 when the pipe cannot be made, because run then returns a default Run.
    double peakMb = 0;
};

// Forks, sends the child's stdout into a pipe and runs command[0] through PATH with the whole list
// as its argv. The parent drains the pipe before it waits with wait4 for the child's resource
// usage. If it waited first, a child that filled the pipe would block on its write while the
// parent blocked in wait4. The exit status is collected but not returned, so a failed exec shows
// only as empty output.
Run run(const QStringList& command)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeFds[1], STDOUT_FILENO);
        ::close(pipeFds[0]);
        // The byte arrays stay alive in args so the char pointers taken from them remain valid
        // through execvp, which needs a null-terminated argv.
        std::vector<QByteArray> args;
        for (const QString& a : command)
            args.push_back(a.toLocal8Bit());
        std::vector<char*> argv;
        for (QByteArray& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    Run result;
    char buffer[4096];
    // read returns 0 only once every write end is closed; the parent closed its own just before,
    // so the loop ends when the child exits or closes its stdout.
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        result.out.append(buffer, n);
    ::close(pipeFds[0]);
    int status = 0;
    rusage usage {};
    ::wait4(pid, &status, 0, &usage);
    // On Linux ru_maxrss is in kilobytes, so 51200 becomes 50.0 MB.
    result.peakMb = usage.ru_maxrss / 1024.0;
    return result;
}

// curl's own transfer time, leaving out its process start.
Run curl(const QString& address)
{
    // -s hides progress, -o /dev/null drops the body and -w %{time_total} prints only the transfer
    // time in seconds, so out holds a single number such as 0.012.
    Run r = run({ "curl", "-s", "-o", "/dev/null", "-w", "%{time_total}", address });
    // Rewrites seconds as milliseconds, so 0.012 becomes 12 and curl is read on the same scale as
    // the sign-in.
    r.out = QByteArray::number(r.out.toDouble() * 1000);
    return r;
}

// The sign-in fetch in a process of its own, so its peak memory is its own.
Run signIn(const QString& self, const QString& address)
{
    // Reruns this program in its --fetch mode, which prints one line "time verdict places". It
    // returns that line together with the child's peak memory.
    return run({ self, "--fetch", address });
}

// Median, lowest and highest of a set of samples.
struct Spread
{
    double median, low, high;
};
QString self0()
{
    return QCoreApplication::applicationFilePath();
}

// Sorts a copy and takes the element at size/2, the first and the last, so {5, -2, 9} gives median
// 5, low -2 and high 9. The vector must not be empty.
Spread spread(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return { v[v.size() / 2], v.front(), v.back() };
}
} // namespace

int main(int argc, char** argv)
{
    // Child mode: given exactly "--fetch ADDRESS", the program does one fetch and prints the
    // elapsed ms to three decimals. It then prints "correct" or "wrong" by comparing the reply's
    // key with txtLoginCorrect, and SystemTrust::placesRead. It exits before any widget is built,
    // and the parent parses these three space-separated fields.
    if (argc == 3 && std::strcmp(argv[1], "--fetch") == 0) {
        QCoreApplication app(argc, argv);
        QElapsedTimer t;
        t.start();
        const Module2::LoginCheck check = Module2::FetchLoginReply(QString::fromLocal8Bit(argv[2]));
        std::printf("%.3f %s %d\n", t.nsecsElapsed() / 1e6,
            check.key == LoginReply::txtLoginCorrect ? "correct" : "wrong",
            SystemTrust::placesRead());
        return 0;
    }
    QApplication app(argc, argv);
    // If the demo league cannot start, the bench returns 1 before measuring anything.
    league::DemoLeague league;
    if (!league.start())
        return 1;
    const auto site = [&](league::Role r) {
        return QString::fromStdString(league.site(r));
    };
    // Points every site role at the demo league, so LoginUrl and each fetch reach the local
    // league.
    Sites::setCurrent(
        Sites { site(league::Role::Main), site(league::Role::Cgi), site(league::Role::Tourney),
            site(league::Role::Search), site(league::Role::Maker), site(league::Role::MakerHelp) });
    // The one address used by curl, by the dialog and by the child fetches, so every side makes
    // the same request.
    const QString address
        = LoginUrl(QStringLiteral("demo"), QStringLiteral("alice"), QStringLiteral("wonderland"));

    // The dialog is filled with the same ladder, name and password the address carries, and it is
    // shown before OK is clicked.
    frmLogin* dialog = Forms::get<frmLogin>();
    dialog->txtName->setText(QStringLiteral("alice"));
    dialog->txtPass->setText(QStringLiteral("wonderland"));
    dialog->txtLadder->setText(QStringLiteral("demo"));
    dialog->show();
    // Times one press of OK. Timer2 is stopped right after each click so it cannot keep running
    // between measured presses.
    const auto verdictMs = [&] {
        return timeMs(
            [&] {
                dialog->cmdOK->click();
                dialog->Timer2->stop();
            },
            1);
    };
    // Nine rounds per case; with an odd count the median is one real sample.
    constexpr int pairs = 9;
    // With Save Info ticked the password goes to the secret store first, when one answers.
    for (const bool save : { false, true }) {
        dialog->chkSave->setChecked(save);
        // One untimed press and one untimed curl first, so first-use costs stay out of the
        // samples.
        verdictMs(); // warm-up
        curl(address);
        std::vector<double> ours, theirs, ratios, differences;
        for (int i = 0; i < pairs; ++i) {
            double a = 0, b = 0;
            // Odd rounds start with curl and even rounds with the dialog, so neither side always
            // follows the other.
            if (i % 2) {
                b = curl(address).out.toDouble();
                a = verdictMs();
            } else {
                a = verdictMs();
                b = curl(address).out.toDouble();
            }
            ours.push_back(a);
            theirs.push_back(b);
            // Kept per round: a 14 ms press against an 8 ms curl gives ratio 1.75 and difference
            // +6.
            ratios.push_back(a / b);
            differences.push_back(a - b);
        }
        // The goal is judged on the median difference alone: +10.0 ms is met and +10.1 ms is
        // missed.
        const Spread r = spread(ratios), d = spread(differences);
        std::printf("OK -> verdict on the status line, Save Info %s: %.1f ms; curl %.1f ms; "
                    "difference %+.1f ms (%+.1f to %+.1f), ratio %.2f (%.2f-%.2f over %d pairs); "
                    "goal at most +10 ms: %s\n",
            save ? "ticked" : "not ticked", median(ours), median(theirs), d.median, d.low, d.high,
            r.median, r.low, r.high, pairs, d.median <= 10 ? "met" : "missed");
    }

    // Many systems point SSL_CERT_FILE and SSL_CERT_DIR at the system's store itself; a first
    // fetch in a fresh process, with them and without, and with them naming a store of their own.
    {
        // The caller's own values, saved so they can be put back after the three settings.
        const QByteArray ownFile = qgetenv("SSL_CERT_FILE");
        const QByteArray ownDir = qgetenv("SSL_CERT_DIR");
        struct Setting
        {
            const char* name;
            const char* file;
            const char* dir;
        };
        // A copy of the system bundle in the temp folder gives the third setting a file away from
        // the system path. QFile::copy does not overwrite, so a copy left by an earlier run stays
        // as it is.
        const QByteArray copied = QDir::tempPath().toLocal8Bit() + "/rungsmith-bench-certs";
        QDir().mkpath(QString::fromLocal8Bit(copied));
        QFile::copy(QStringLiteral("/etc/ssl/certs/ca-certificates.crt"),
            QString::fromLocal8Bit(copied) + QStringLiteral("/bundle.crt"));
        // The third entry carries no paths; the loop recognises it by its name starting with 'n'
        // and sets only SSL_CERT_FILE, pointing it at the copied bundle.
        const std::vector<Setting> settings { { "unset", nullptr, nullptr },
            { "set to the system store", "/etc/ssl/certs/ca-certificates.crt", "/etc/ssl/certs" },
            { "naming a bundle of their own", nullptr, nullptr } };
        for (const Setting& setting : settings) {
            // Both variables are cleared every round so no setting carries into the next; the
            // children started by signIn get this environment through fork.
            qunsetenv("SSL_CERT_FILE");
            qunsetenv("SSL_CERT_DIR");
            if (setting.file) {
                qputenv("SSL_CERT_FILE", setting.file);
                qputenv("SSL_CERT_DIR", setting.dir);
            } else if (setting.name[0] == 'n') {
                qputenv("SSL_CERT_FILE", copied + "/bundle.crt");
            }
            signIn(self0(), address); // warm-up
            std::vector<double> ms;
            QByteArray read;
            for (int i = 0; i < pairs; ++i) {
                // Field 0 is the fetch time and field 2 the count of places read; only the last
                // run's count is kept for printing.
                const QList<QByteArray> fields = signIn(self0(), address).out.trimmed().split(' ');
                ms.push_back(fields.value(0).toDouble());
                read = fields.value(2);
            }
            std::printf("first sign-in fetch over http, SSL_CERT_FILE and SSL_CERT_DIR %s: %.1f ms "
                        "(median of %d runs); places of certificates read: %s\n",
                setting.name, median(ms), pairs, read.constData());
        }
        // Restores the saved values. A variable that was set but empty counts as unset here and
        // stays unset.
        qunsetenv("SSL_CERT_FILE");
        qunsetenv("SSL_CERT_DIR");
        if (!ownFile.isEmpty())
            qputenv("SSL_CERT_FILE", ownFile);
        if (!ownDir.isEmpty())
            qputenv("SSL_CERT_DIR", ownDir);
    }

    // The key comes last, after all the padding, so every byte must be read.
    league.setLoginMode(league::LoginMode::HugeTail);
    // Each in a fresh process, so its peak memory is its own; the time, mostly the process's
    // start, is no goal. First, while this process is small: a child's peak counts what it
    // shared of its parent before it ran curl or the fetch.
    const QString self = QCoreApplication::applicationFilePath();
    // One median child peak for each reply size, compared after the loop.
    std::vector<double> peaks;
    for (const std::size_t mb : { 1, 64, 256 }) {
        // mb << 20 turns megabytes into bytes: 64 becomes 67 108 864.
        league.setHugeBytes(mb << 20);
        signIn(self, address); // warm-up
        curl(address);
        std::vector<double> ours, theirs, ourPeak, theirPeak;
        bool allCorrect = true;
        for (int i = 0; i < pairs; ++i) {
            Run a, b;
            if (i % 2) {
                b = curl(address);
                a = signIn(self, address);
            } else {
                a = signIn(self, address);
                b = curl(address);
            }
            const QList<QByteArray> fields = a.out.trimmed().split(' ');
            // A single verdict other than "correct" marks this size WRONG VERDICT.
            allCorrect = allCorrect && fields.value(1) == "correct";
            ours.push_back(fields.value(0).toDouble());
            theirs.push_back(b.out.toDouble());
            ourPeak.push_back(a.peakMb);
            theirPeak.push_back(b.peakMb);
        }
        peaks.push_back(median(ourPeak));
        std::printf("sign-in fetch %3zu MB in a process of its own: peak %5.1f MB; curl peak %5.1f "
                    "MB; time %.1f ms against curl's %.1f ms, no goal%s\n",
            mb, median(ourPeak), median(theirPeak), median(ours), median(theirs),
            allCorrect ? "" : " WRONG VERDICT");
    }
    // Growth is the largest median peak minus the smallest: medians of 12.0, 13.5 and 15.2 MB give
    // 3.2, which meets the 5 MB goal.
    const auto [least, most] = std::minmax_element(peaks.begin(), peaks.end());
    std::printf("sign-in fetch peak memory from 1 to 256 MB grows by %.1f MB; goal independent of "
                "the reply's size (at most 5 MB): %s\n",
        *most - *least, *most - *least <= 5 ? "met" : "missed");

    // A player waits for the fetch in the program already running, never for a fresh one.
    for (const std::size_t mb : { 1, 64, 256 }) {
        league.setHugeBytes(mb << 20);
        // Untimed fetch in this process to warm it before the timed rounds.
        Module2::FetchLoginReply(address); // warm-up
        curl(address);
        std::vector<double> ours, theirs, ratios;
        bool allCorrect = true;
        for (int i = 0; i < pairs; ++i) {
            double a = 0, b = 0;
            // Times FetchLoginReply here in the running process and folds its verdict into
            // allCorrect.
            const auto fetch = [&] {
                QElapsedTimer t;
                t.start();
                const Module2::LoginCheck check = Module2::FetchLoginReply(address);
                a = t.nsecsElapsed() / 1e6;
                allCorrect = allCorrect && check.key == LoginReply::txtLoginCorrect;
            };
            // Alternate who goes first, so neither always finds the caches warm.
            if (i % 2) {
                b = curl(address).out.toDouble();
                fetch();
            } else {
                fetch();
                b = curl(address).out.toDouble();
            }
            ours.push_back(a);
            theirs.push_back(b);
            // The goal is a median ratio of at most 1.5, so 15 ms against curl's 10 ms just meets
            // it.
            ratios.push_back(a / b);
        }
        const Spread o = spread(ours), c = spread(theirs), r = spread(ratios);
        std::printf("sign-in fetch %3zu MB in the running program: %.1f ms (%.1f-%.1f); curl %.1f "
                    "ms (%.1f-%.1f); ratio %.2f (%.2f-%.2f over %d pairs)%s; goal at most 1.5: "
                    "%s\n",
            mb, o.median, o.low, o.high, c.median, c.low, c.high, r.median, r.low, r.high, pairs,
            allCorrect ? "" : " WRONG VERDICT", r.median <= 1.5 ? "met" : "missed");
    }

    Forms::destroyAll();
    return 0;
}
