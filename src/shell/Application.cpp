// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "Application.h"

#include "base/AppIcon.h"
#include "base/AppSettings.h"
#include "base/FirstDrawn.h"
#include "base/Forms.h"
#include "base/ProgramEnd.h"
#include "base/ScreenReader.h"
#include "base/Sites.h"
#include "frmMain.h"
#include "signin/CredentialFiles.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLoggingCategory>
#include <QPointer>
#include <QTextStream>
#include <cstring>
#include <optional>

void Application::quietLogging()
{
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
}

QString Application::whereThingsAreKept()
{
    return QStringLiteral("Settings: %1\nSaved sign-in: %2/\n")
        .arg(AppSettings::filePath(), CredentialFiles::folder());
}

// Scans the raw arguments before any Qt application exists. "rungsmith --version" prints the
// version and both paths and returns 0, while "rungsmith --verbose" matches nothing and yields
// nullopt, so the window starts. Only exact words count, so "-hv" is not recognised.
std::optional<int> Application::answerCommandLine(int argc, char** argv)
{
    // Only these two are answered, and both without a display; anything else starts the program.
    bool asked = false;
    for (int i = 1; i < argc; ++i) {
        for (const char* known : { "-h", "--help", "-v", "--version" })
            asked = asked || std::strcmp(argv[i], known) == 0;
    }
    if (!asked)
        return std::nullopt;

    // A core application, not a GUI one, so answering opens no display.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("rungsmith"));
    QCoreApplication::setApplicationVersion(QStringLiteral(RUNGSMITH_VERSION));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("A desktop client for an online gaming league's ladder."));
    const QCommandLineOption help({ QStringLiteral("h"), QStringLiteral("help") },
        QStringLiteral("Displays this help and where things are kept."));
    parser.addOption(help);
    const QCommandLineOption version = parser.addVersionOption();
    parser.parse(QCoreApplication::arguments());

    QTextStream out(stdout);
    // When both are given, the version wins: "-h -v" prints only the version line, then the paths.
    if (parser.isSet(version))
        out << "rungsmith " << QCoreApplication::applicationVersion() << '\n';
    else
        out << parser.helpText() << '\n';
    out << whereThingsAreKept();
    return 0;
}

int Application::run(int argc, char** argv)
{
    // Answered invocations end here, before the logging rules, the screen reader or a display are
    // touched.
    if (const std::optional<int> answered = answerCommandLine(argc, argv))
        return *answered;
    // The logging filter is set before the QApplication exists, so no start-up message escapes it.
    quietLogging();
    ScreenReader::joinBusAlways();
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("rungsmith"));
    QCoreApplication::setApplicationVersion(QStringLiteral(RUNGSMITH_VERSION));
    AppIcon::useThemedOnceShown();
    ProgramEnd::cleanUpOnSignals();
    // A screen reader is first needed by the pages, well after the login dialog.
    FirstDrawn::then(&ScreenReader::watch);

    Sites::loadCurrent();
    frmMain::menusOnceDrawn();
    // Held through a QPointer: if the window is deleted during the loop, the delete below gets
    // null and does nothing.
    QPointer<frmMain> main = Forms::get<frmMain>();
    main->show();
    const int status = app.exec();
    // Views must die before the web engine's profile, which the application owns.
    delete main.data();
    // The remaining forms go after the main window, still before the application and its web
    // profile.
    Forms::destroyAll();
    // A signal that ended the loop is handed back to ProgramEnd only after every form is gone.
    if (const int signal = ProgramEnd::endingSignal())
        ProgramEnd::endBySignal(signal);
    return status;
}
