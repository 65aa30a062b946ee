// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include "about/frmAbout.h"
#include "browser/DownloadQuestions.h"
#include "browser/DownloadsList.h"
#include "browser/frmBrowser.h"
#include "ladder/frmChallange.h"
#include "ladder/frmDaily.h"
#include "ladder/frmFind.h"
#include "ladder/frmReport.h"
#include "ladder/frmStandings.h"
#include "signin/frmLogin.h"
#include "signin/frmLoginHelp.h"
#include "signin/frmLogoff.h"
#include "tourney/TourneyPanel.h"
#include "tourney/frmTourney.h"

#include <QList>
#include <QMessageBox>
#include <QPair>
#include <QWidget>
#include <functional>

namespace FixedWindows {
using Factory = std::function<QWidget*()>;

// Every fixed-size window of the program, as a user first sees it; the tourney panel in a holder.
inline const QList<QPair<const char*, Factory>>& all()
{
    // Built once, on the first call, and kept for the rest of the run; each factory makes a fresh
    // window on every call, with no parent, so whoever calls it owns what it returns and must
    // delete it.
    static const QList<QPair<const char*, Factory>> windows = {
        { "frmLogin",
            [] {
                return new frmLogin;
            } },
        { "frmLoginHelp",
            [] {
                return new frmLoginHelp;
            } },
        { "frmLogoff",
            [] {
                return new frmLogoff;
            } },
        { "frmReport",
            [] {
                return new frmReport;
            } },
        { "frmFind",
            [] {
                return new frmFind;
            } },
        { "frmDaily",
            [] {
                return new frmDaily;
            } },
        { "frmStandings",
            [] {
                return new frmStandings;
            } },
        { "frmChallange",
            [] {
                return new frmChallange;
            } },
        { "frmTourney",
            [] {
                return new frmTourney;
            } },
        { "frmAbout",
            [] {
                return new frmAbout;
            } },
        { "TourneyPanel",
            [] {
                // The panel is not a window of its own, so it is given a parent-less holder to
                // live in; the holder owns the panel through Qt's parent link, so deleting the
                // holder deletes both.
                auto* holder = new QWidget;
                new TourneyPanel(holder);
                return holder;
            } },
    };
    return windows;
}

// The browser window and the windows it opens, laid out to their texts rather than fixed: its
// downloads list with a running and a failed download, and its two questions. Its view is the
// one the test installs.
inline const QList<QPair<const char*, Factory>>& browser()
{
    // Like all(), this list is built once and hands out new parent-less windows that the caller
    // owns.
    static const QList<QPair<const char*, Factory>> windows = {
        { "frmBrowser",
            [] {
                return new frmBrowser;
            } },
        { "DownloadsList",
            [] {
                auto* list = new DownloadsList(nullptr);
                // The running download has 40 * 1024 = 40960 of 100 * 1024 = 102400 bytes, two
                // fifths of its total, so it stands part way; the failed one sets no sizes, only
                // its state and a reason.
                BrowserView::Download running;
                running.id = 1;
                running.path = QStringLiteral("/tmp/standings.pdf");
                running.received = 40 * 1024;
                running.total = 100 * 1024;
                list->report(running);
                BrowserView::Download failed;
                failed.id = 2;
                failed.path = QStringLiteral("/tmp/hall-of-fame.zip");
                failed.state = BrowserView::Download::State::Failed;
                failed.reason = QStringLiteral("Network connection lost");
                list->report(failed);
                return list;
            } },
        { "DownloadQuestion",
            [] {
                // DownloadQuestions only fills in the box here and nothing shows it, so the caller
                // decides when it appears; it is asked about the file name and loopback address
                // given.
                auto* ask = new QMessageBox;
                DownloadQuestions::save(
                    *ask, QStringLiteral("standings.pdf"), QStringLiteral("127.0.0.1:18080"));
                return ask;
            } },
        { "CancelDownloadsQuestion",
            [] {
                auto* ask = new QMessageBox;
                // Like the save question, this one is filled in here and left for the caller to
                // show.
                DownloadQuestions::cancelRunning(*ask, 2);
                return ask;
            } },
    };
    return windows;
}
} // namespace FixedWindows
