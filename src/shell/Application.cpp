// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "Application.h"

#include "Forms.h"
#include "frmMain.h"
#include "ladder/Sites.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QPointer>

void Application::quietLogging()
{
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
}

int Application::run(int argc, char** argv)
{
    quietLogging();
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("rungsmith"));

    Sites::loadCurrent();
    QPointer<frmMain> main = Forms::get<frmMain>();
    main->show();
    const int status = app.exec();
    // Views must die before the web engine's profile, which the application owns.
    delete main.data();
    Forms::destroyAll();
    return status;
}
