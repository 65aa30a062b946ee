// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include "Drive.h"
#include "FakeBrowserView.h"
#include "TestSites.h"

#include "base/AppSettings.h"
#include "base/AppState.h"
#include "base/MsgBox.h"
#include "shell/frmMain.h"

#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>

// The shown main window of a signed-in player, its view a stand-in logging what it was asked,
// against sites no request reaches; messages are noted instead of shown. A test class inherits it.
class SignedInMain
{
protected:
    QTemporaryDir m_dir;
    QStringList m_log;
    QStringList m_messages;
    QPointer<frmMain> m_main;

    // Once per run.
    void installStandIns()
    {
        FakeBrowserView::install(&m_log);
        MsgBox::setHandler([this](const QString& text) { m_messages << text; });
        Sites::setCurrent(TestSites);
        AppSettings::setFilePath(m_dir.filePath(QStringLiteral("rungsmith.conf")));
    }

    // Before each test: alice, on the ladder "a/b", with the given password.
    void signIn(const QString& pass = {})
    {
        AppState::reset();
        AppState::LadderName = QStringLiteral("alice");
        AppState::LadderPass = pass;
        AppState::LadderCode = QStringLiteral("a/b");
        m_main = Forms::instance<frmMain>();
        m_main->loadGeometry();
        m_main->show();
        m_log.clear();
        m_messages.clear();
    }

    void closeAll() { closeEverything(m_main.data()); }
};
