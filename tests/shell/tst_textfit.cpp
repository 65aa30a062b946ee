// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "TextFit.h"

#include "about/frmAbout.h"
#include "ladder/Sites.h"
#include "ladder/frmChallange.h"
#include "ladder/frmDaily.h"
#include "ladder/frmFind.h"
#include "ladder/frmReport.h"
#include "ladder/frmStandings.h"
#include "shell/FormDialog.h"
#include "signin/frmLogin.h"
#include "signin/frmLoginHelp.h"
#include "signin/frmLogoff.h"
#include "tourney/TourneyPanel.h"
#include "tourney/frmTourney.h"

#include <QTest>
#include <functional>
#include <memory>

namespace {
using Factory = std::function<QWidget*()>;

// Every fixed-size window of the program, as a user first sees it.
const QList<QPair<const char*, Factory>>& windows()
{
    static const QList<QPair<const char*, Factory>> all = {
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
                auto* holder = new QWidget;
                new TourneyPanel(holder);
                return holder;
            } },
    };
    return all;
}

} // namespace

// Every fixed text of every fixed-size window is fully visible in the font the desktop gives.
class tst_TextFit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The login dialog shows the main site; the demo league's is a typical one.
        Sites sites = Sites::defaults();
        sites.MainSite = QStringLiteral("http://127.0.0.1:18080");
        Sites::setCurrent(sites);
    }

    void everyTextFits_data()
    {
        QTest::addColumn<int>("window");
        for (int i = 0; i < windows().size(); ++i)
            QTest::newRow(windows().at(i).first) << i;
    }

    void everyTextFits()
    {
        QFETCH(int, window);
        const std::unique_ptr<QWidget> form(windows().at(window).second());
        const QStringList problems = TextFit::misfits(form.get());
        // Known: the closed standings box is a few pixels short of "Most Games Played".
        QEXPECT_FAIL(
            "frmStandings", "the longest standings entry is wider than the closed box", Continue);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
    }
};

QTEST_MAIN(tst_TextFit)
#include "tst_textfit.moc"
