// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "Drive.h"
#include "LeagueFixture.h"

#include "browser/frmBrowser.h"
#include "ladder/PageAddresses.h"
#include "shell/BrowserView.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace {
QWebEngineView* engineOf(BrowserView* view)
{
    return view->widget()->findChild<QWebEngineView*>();
}

// A view on a shown window, noting each event with what the view says at that moment.
struct WatchedView
{
    QWidget window;
    std::unique_ptr<BrowserView> view;
    QStringList events;

    WatchedView()
    {
        window.resize(400, 300);
        view = BrowserView::create(&window);
        view->widget()->resize(400, 300);
        window.show();
        view->NavigateComplete2 = [this] {
            events << QStringLiteral("commit %1 busy=%2 title=%3")
                          .arg(view->LocationURL())
                          .arg(view->Busy())
                          .arg(view->LocationName());
        };
        view->DownloadComplete = [this] {
            events << QStringLiteral("end %1 busy=%2").arg(view->LocationURL()).arg(view->Busy());
        };
    }
    ~WatchedView() { view.reset(); }

    bool waitForEnd(int ends)
    {
        return QTest::qWaitFor(
            [&] {
                return events.filter(QRegularExpression(QStringLiteral("^end "))).size() >= ends;
            },
            20000);
    }
};
} // namespace

// The real view behind the browser window: which page events stand for the window's events,
// and where its downloads go.
class tst_WebBrowserView : public QObject
{
    Q_OBJECT

    LeagueFixture m_league;

private slots:
    void initTestCase() { QVERIFY(m_league.start()); }

    void eventsFollowEachNavigation()
    {
        WatchedView w;
        const QString home = MakerHomeUrl();
        const QString help = HelpPageUrl();
        w.view->Navigate(home);
        QVERIFY(w.waitForEnd(1));
        w.view->Navigate(help);
        QVERIFY(w.waitForEnd(2));
        // The same address again is a new navigation of its own.
        w.view->Navigate(help);
        QVERIFY(w.waitForEnd(3));
        w.view->GoBack();
        QVERIFY(w.waitForEnd(4));
        QCOMPARE(w.view->Busy(), false);

        // Each commit comes while the page loads, with the view already on the new address.
        QStringList commits = w.events.filter(QRegularExpression(QStringLiteral("^commit ")));
        QCOMPARE(commits.size(), 4);
        const QStringList reached = { home, help, help, home };
        for (int i = 0; i < commits.size(); ++i) {
            QVERIFY2(commits.at(i).startsWith(
                         QStringLiteral("commit %1 busy=1 title=").arg(reached.at(i))),
                qPrintable(commits.at(i)));
        }
        // Not at the start of the navigation, while the old page was still shown.
        QVERIFY(!commits.at(1).endsWith(QLatin1String("title=Rungsmith Maker")));
        // Each load ends after its commit, with the view idle.
        QStringList order;
        for (const QString& e : std::as_const(w.events))
            order << e.section(QLatin1Char(' '), 0, 1);
        QCOMPARE(order,
            (QStringList { "commit " + home, "end " + home, "commit " + help, "end " + help,
                "commit " + help, "end " + help, "commit " + home, "end " + home }));
        QVERIFY(w.events.filter(QRegularExpression(QStringLiteral("^end .* busy=1"))).isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(w.view->LocationName(), QStringLiteral("Rungsmith Maker"), 20000);
    }

    void busyFromTheRequestUntilTheEnd()
    {
        WatchedView w;
        // Nothing to go back to and nothing to stop: no load starts.
        w.view->GoBack();
        QVERIFY(!w.view->Busy());
        w.view->Navigate(MakerHomeUrl());
        QVERIFY(w.view->Busy());
        QVERIFY(w.waitForEnd(1));
        QVERIFY(!w.view->Busy());
        // A place in the same page is reached without a load, and that ends too.
        w.view->Navigate(MakerHomeUrl() + QStringLiteral("#values"));
        QTRY_VERIFY_WITH_TIMEOUT(!w.view->Busy(), 20000);
        w.view->Navigate(HelpPageUrl());
        w.view->Stop();
        QVERIFY(!w.view->Busy());
    }

    void bareHostNameIsReadAsAnAddress()
    {
        WatchedView w;
        const QString home = MakerHomeUrl();
        m_league.league.clearRequests();
        w.view->Navigate(home.mid(QStringLiteral("http://").size()));
        QVERIFY(w.waitForEnd(1));
        QCOMPARE(w.view->LocationURL(), home);
        QVERIFY(m_league.requests().contains(QStringLiteral("MakerSite GET /")));
    }

    void downloadsGoWhereTheirOwnWindowSays()
    {
        QTemporaryDir dir;
        WatchedView saving;
        WatchedView refusing;
        QStringList asked;
        QList<BrowserView::Download> progress;
        saving.view->DownloadRequested = [&](const QString& name) {
            asked << name;
            return dir.filePath(QStringLiteral("saved-%1.txt").arg(asked.size()));
        };
        saving.view->DownloadProgress = [&](const BrowserView::Download& d) {
            progress << d;
        };
        const QString page
            = QStringLiteral("<a id=d href='data:text/plain,hello' download='note.txt'>note</a>");
        for (WatchedView* w : { &saving, &refusing }) {
            QSignalSpy loaded(engineOf(w->view.get()), &QWebEngineView::loadFinished);
            engineOf(w->view.get())->setHtml(page);
            QVERIFY(loaded.wait(20000));
        }
        const QString click = QStringLiteral("document.getElementById('d').click()");
        // A view with no answer refuses; the other window's view is not asked for it.
        engineOf(refusing.view.get())->page()->runJavaScript(click);
        engineOf(saving.view.get())->page()->runJavaScript(click);
        QTRY_VERIFY_WITH_TIMEOUT(
            !progress.isEmpty() && progress.last().state == BrowserView::Download::State::Finished,
            20000);
        QCOMPARE(asked, QStringList { "note.txt" });
        QCOMPARE(progress.last().path, dir.filePath(QStringLiteral("saved-1.txt")));
        QFile saved(dir.filePath(QStringLiteral("saved-1.txt")));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), QByteArray("hello"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList { "saved-1.txt" });
    }

    void browserWindowSharesTheOffTheRecordProfile()
    {
        frmBrowser window;
        auto* view = window.findChild<QWebEngineView*>(QStringLiteral("brwWebBrowser"));
        QVERIFY(view);
        WatchedView other;
        QVERIFY(view->page()->profile()->isOffTheRecord());
        QCOMPARE(view->page()->profile(), engineOf(other.view.get())->page()->profile());
    }
};

QTEST_MAIN(tst_WebBrowserView)
#include "tst_webbrowserview.moc"
