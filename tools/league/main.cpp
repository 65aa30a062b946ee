// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "DemoLeague.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSettings>

#include <csignal>
#include <cstdio>
#include <map>
#include <mutex>
#include <pthread.h>
#include <string>

namespace {
// Guards stdout so that each line from printLine() stays whole when it is called from more than
// one thread.
std::mutex outputMutex;

void printLine(const std::string& line)
{
    std::lock_guard<std::mutex> lock(outputMutex);
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    // Flushed at once, so a process reading stdout through a pipe sees each line, such as "ready",
    // without waiting for the buffer to fill.
    std::fflush(stdout);
}

void printError(const QString& message)
{
    std::fprintf(stderr, "rungsmith-league: %s\n", message.toLocal8Bit().constData());
}

// One option name per role; an out-of-range role gets an empty name.
QString portOptionName(league::Role role)
{
    switch (role) {
    case league::Role::Main:
        return QStringLiteral("port-main");
    case league::Role::Cgi:
        return QStringLiteral("port-cgi");
    case league::Role::Tourney:
        return QStringLiteral("port-tourney");
    case league::Role::Search:
        return QStringLiteral("port-search");
    case league::Role::Maker:
        return QStringLiteral("port-maker");
    case league::Role::MakerHelp:
        return QStringLiteral("port-maker-help");
    }
    return {};
}

// Leaves *value untouched when the option is absent, so the caller's initial value acts as the
// default. A non-number, a negative value or one above maximum prints an error and returns false,
// and every caller then exits with 2.
bool readNumber(
    const QCommandLineParser& parser, const QString& option, qlonglong maximum, qlonglong* value)
{
    if (!parser.isSet(option))
        return true;
    bool ok = false;
    *value = parser.value(option).toLongLong(&ok);
    if (!ok || *value < 0 || *value > maximum) {
        printError(QStringLiteral("--%1 wants a number from 0 to %2").arg(option).arg(maximum));
        return false;
    }
    return true;
}
} // namespace

int main(int argc, char* argv[])
{
    // Blocked before any thread starts, so only sigwait() below ever sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // A closed terminal ends the league like Ctrl+C, so its temporary database goes too.
    sigaddset(&stopSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // With SIGPIPE ignored, a write to a closed socket or pipe returns an error instead of ending
    // the process.
    std::signal(SIGPIPE, SIG_IGN);

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("rungsmith-league"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Demo league for Rungsmith: the six league and maker sites on 127.0.0.1."));
    parser.addHelpOption();
    // Port options default to "0", so an unset port lets the system choose.
    for (league::Role role : league::allRoles()) {
        parser.addOption({ portOptionName(role),
            QStringLiteral("Port of %1 (0 lets the system choose).")
                .arg(QLatin1String(league::roleName(role))),
            QStringLiteral("N"), QStringLiteral("0") });
    }
    const QString writeSettings = QStringLiteral("write-settings");
    const QString loginModeOption = QStringLiteral("login-mode");
    const QString delayOption = QStringLiteral("delay-ms");
    const QString hugeOption = QStringLiteral("huge-bytes");
    parser.addOption({ writeSettings,
        QStringLiteral("Write the sites into the \"Sites\" group of this INI file."),
        QStringLiteral("FILE") });
    parser.addOption({ loginModeOption,
        QStringLiteral(
            "How the sign-in script answers: Normal, Slow, Drip, Silent, Reset, NoBodyTag, "
            "LowerCaseBody, NoCloseAfterKey, Http500Correct, Huge, HugeTail, InvalidUtf8, "
            "Utf8AcrossChunk."),
        QStringLiteral("NAME"), QStringLiteral("Normal") });
    parser.addOption({ delayOption, QStringLiteral("Delay of the Slow, Drip and Silent answers."),
        QStringLiteral("MS") });
    parser.addOption(
        { hugeOption, QStringLiteral("Body size of the Huge answer."), QStringLiteral("BYTES") });
    // The option takes a single value; the key file is read from the positional arguments further
    // down.
    const QCommandLineOption tlsOption(QStringLiteral("tls"),
        QStringLiteral("Serve HTTPS with the certificate chain CERT and its key KEY (PEM files); "
                       "takes both, as --tls CERT KEY."),
        QStringLiteral("CERT"));
    parser.addOption(tlsOption);
    const QCommandLineOption dbOption(QStringLiteral("db"),
        QStringLiteral("Keep the league in this SQLite file, created and seeded when new "
                       "(default: a fresh file that is removed on exit)."),
        QStringLiteral("FILE"));
    const QCommandLineOption freshOption(QStringLiteral("fresh"),
        QStringLiteral("Start the league over from its seed, dropping what the file held."));
    parser.addOption(dbOption);
    parser.addOption(freshOption);
    parser.process(app);

    league::DemoLeague demo;
    // The database and TLS are set before start(); without --db, the league uses a fresh file that
    // is removed on exit.
    if (parser.isSet(dbOption))
        demo.setDatabase(parser.value(dbOption).toStdString(), parser.isSet(freshOption));
    if (parser.isSet(tlsOption)) {
        // The key is the first argument left over after the certificate.
        const QStringList rest = parser.positionalArguments();
        // "--tls cert.pem key.pem" leaves exactly one positional argument, the key; none, or more
        // than one, is a usage error with exit code 2.
        if (rest.size() != 1) {
            printError(QStringLiteral("--tls wants a certificate file and a key file"));
            return 2;
        }
        demo.setTls(parser.value(tlsOption).toStdString(), rest.first().toStdString());
    }
    std::map<league::Role, int> ports;
    // All ports are checked before start(), so a bad value ends the program with code 2 before any
    // site opens.
    for (league::Role role : league::allRoles()) {
        qlonglong port = 0;
        if (!readNumber(parser, portOptionName(role), 65535, &port))
            return 2;
        ports[role] = static_cast<int>(port);
    }
    const auto mode = league::loginModeFromName(parser.value(loginModeOption).toStdString());
    if (!mode) {
        printError(QStringLiteral("unknown login mode %1").arg(parser.value(loginModeOption)));
        return 2;
    }
    demo.setLoginMode(*mode);
    // These defaults stay when the options are absent. The delay cap of one hour, 3,600,000 ms,
    // fits the int passed to setDelayMs(); the body size is capped at 2^40 bytes.
    qlonglong delay = league::DemoLeague::kDefaultDelayMs;
    qlonglong huge = static_cast<qlonglong>(league::DemoLeague::kDefaultHugeBytes);
    if (!readNumber(parser, delayOption, qlonglong(3600) * 1000, &delay)
        || !readNumber(parser, hugeOption, qlonglong(1) << 40, &huge))
        return 2;
    demo.setDelayMs(static_cast<int>(delay));
    demo.setHugeBytes(static_cast<std::size_t>(huge));
    // Every request is logged to stdout through printLine().
    demo.setRequestObserver(
        [](const league::Request& request) { printLine(league::logLine(request)); });

    // Exit code 1 marks a failure after the command line was accepted; code 2 marks a bad command
    // line.
    if (!demo.start(ports)) {
        printError(QString::fromStdString(demo.lastError()));
        return 1;
    }
    // Printed only after start() has succeeded, one "role site" line per role.
    for (league::Role role : league::allRoles())
        printLine(std::string(league::roleName(role)) + ' ' + demo.site(role));

    // Also written after start(); if the file cannot be written, the program exits with code 1.
    if (parser.isSet(writeSettings)) {
        QSettings settings(parser.value(writeSettings), QSettings::IniFormat);
        settings.beginGroup(QStringLiteral("Sites"));
        for (league::Role role : league::allRoles())
            settings.setValue(
                QLatin1String(league::roleName(role)), QString::fromStdString(demo.site(role)));
        settings.endGroup();
        settings.sync();
        if (settings.status() != QSettings::NoError) {
            printError(QStringLiteral("cannot write %1").arg(parser.value(writeSettings)));
            return 1;
        }
    }
    // Printed last, after any settings file is written, so a reader waiting for it can rely on
    // both the site lines and the file.
    printLine("ready");

    int received = 0;
    // The main thread blocks here until SIGINT, SIGTERM or SIGHUP arrives; app.exec() is never
    // called, so no Qt event loop runs on this thread. The league is then stopped and the program
    // returns 0.
    sigwait(&stopSignals, &received);
    demo.stop();
    return 0;
}
