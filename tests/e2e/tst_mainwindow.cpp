// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "Drive.h"
#include "LeagueFixture.h"

#include "base/AppSettings.h"
#include "base/AppState.h"
#include "base/Forms.h"
#include "shell/frmMain.h"

#include <QAction>
#include <QLoggingCategory>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

// The real main window and web engine against the demo league.
class tst_MainWindow : public QObject
{
    Q_OBJECT

    LeagueFixture m_league;
    // The settings file lives in this folder, so the test never reads or writes the user's own
    // settings; QTemporaryDir removes the folder when the test object goes.
    QTemporaryDir m_dir;
    // QPointer turns null if the window is deleted, so cleanupTestCase hands over null rather than
    // a dangling pointer.
    QPointer<frmMain> m_main;

private slots:
    void initTestCase()
    {
        // The demo league must answer before any menu entry sends a request to it.
        QVERIFY(m_league.start());
        // Set before Forms::instance builds the window, so loadGeometry below reads the temporary
        // file.
        AppSettings::setFilePath(m_dir.filePath(QStringLiteral("rungsmith.conf")));
        m_main = Forms::instance<frmMain>();
        m_main->loadGeometry();
        // The browser is made only when the window is first shown: none exists before show, one
        // exists after.
        QVERIFY(!m_main->hasBrowser());
        m_main->show();
        QVERIFY(m_main->hasBrowser());
    }

    void cleanupTestCase() { closeEverything(m_main.data()); }

    // Each row names a menu action by its object name and gives the request line the league should
    // record, as "Site METHOD path".
    void entriesReachTheirSite_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("request");
        // The ladder code "a/b" set in the test is percent-encoded to a%2Fb in both the path and
        // the l= query.
        QTest::newRow("Main Page") << "main2"
                                   << "MainSite GET /a%2Fb/fr_title.php?l=a%2Fb";
        QTest::newRow("Help") << "mnuHelpHelp"
                              << "MakerHelpSite GET /ZorvikRungsmith/help.html";
        QTest::newRow("Upgrade") << "mnuHelpUpgrade"
                                 << "MakerHelpSite GET /ZorvikRungsmith/upgrade.html";
    }

    void entriesReachTheirSite()
    {
        QFETCH(QString, entry);
        QFETCH(QString, request);
        // Set before triggering, since the page address is built from these values.
        AppState::LadderName = QStringLiteral("alice");
        AppState::LadderCode = QStringLiteral("a/b");
        // Only requests made after the trigger can match.
        m_league.league.clearRequests();
        m_main->menuEntry(entry)->trigger();
        // The engine also asks for favicons, so look for the page among the requests.
        QTRY_VERIFY_WITH_TIMEOUT(m_league.requests().contains(request), 20000);
    }

    void pagesAreOffTheRecord()
    {
        auto* view = m_main->findChild<QWebEngineView*>(QStringLiteral("browser"));
        QVERIFY(view);
        // An off-the-record profile keeps cookies, cache and history in memory only.
        QVERIFY(view->page()->profile()->isOffTheRecord());
    }

    // A page that logs its own address would print the password: its console stays off the
    // terminal unless the user turns the category on.
    void pageConsoleIsSilentUnlessAskedFor()
    {
        // Static because the handler below is a plain function pointer, a lambda with no captures,
        // so it can reach this list only as a static.
        static QStringList seen;
        seen.clear();
        // The old handler is kept so it can be restored once the checks no longer need the
        // messages.
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& text) { seen << text; });
        auto* view = m_main->findChild<QWebEngineView*>(QStringLiteral("browser"));
        const auto log = [view](const char* text) {
            view->page()->runJavaScript(
                QStringLiteral("console.log('%1')").arg(QLatin1String(text)));
        };
        const auto logged = [](const char* text) {
            return !seen.filter(QLatin1String(text)).isEmpty();
        };
        // The spy is made before setHtml so a quick loadFinished is not missed.
        QSignalSpy loaded(view, &QWebEngineView::loadFinished);
        view->setHtml(QStringLiteral("<p>console</p>"));
        QVERIFY(loaded.wait(20000));
        // The last test's page may still end its load after this one began: ask again until the
        // script has run in the page just set.
        QVERIFY(QTest::qWaitFor(
            [view] {
                if (view->title() == QLatin1String("logged"))
                    return true;
                view->page()->runJavaScript(
                    QStringLiteral("console.log('pass=wonderland'); document.title = 'logged'"));
                QTest::qWait(100);
                return false;
            },
            20000));
        // Gives any message from the password script time to reach the handler while the console
        // category is still off.
        QTest::qWait(200);
        // Turns on only the info level of the page console category; seeing "asked-for" proves
        // messages do reach the handler, so the missing password below means something.
        QLoggingCategory::setFilterRules(QStringLiteral("rungsmith.page.console.info=true"));
        log("asked-for");
        QTRY_VERIFY_WITH_TIMEOUT(logged("asked-for"), 20000);
        // Clears the rules set above, so later tests run with the category off again.
        QLoggingCategory::setFilterRules(QString());
        qInstallMessageHandler(previous);
        QVERIFY(!logged("pass=wonderland"));
        QVERIFY(seen.filter(QLatin1String("js:")).isEmpty());
    }

    void newWindowRequestsOpenInTheSameView()
    {
        auto* view = m_main->findChild<QWebEngineView*>(QStringLiteral("browser"));
        const QString target = QString::fromStdString(m_league.league.site(league::Role::Maker))
            + QStringLiteral("/");
        QSignalSpy loaded(view, &QWebEngineView::loadFinished);
        view->setHtml(QStringLiteral("<a id=l target=_blank href='%1'>x</a>").arg(target));
        QVERIFY(loaded.wait(20000));
        // Cleared after the page has loaded, so the Maker request counted below can only come from
        // window.open.
        m_league.league.clearRequests();
        view->page()->runJavaScript(QStringLiteral("window.open('%1', '_blank')").arg(target));
        QTRY_VERIFY_WITH_TIMEOUT(
            m_league.requests().contains(QStringLiteral("MakerSite GET /")), 20000);
        // Matching the target address shows that the same view, not a new window, loaded it; the
        // trailing slash on the target matches the root address the view reports.
        QTRY_COMPARE_WITH_TIMEOUT(view->url().toString(), target, 20000);
    }
};

// QTEST_MAIN builds the application object and runs the private slots in the order they are
// declared.
QTEST_MAIN(tst_MainWindow)
#include "tst_mainwindow.moc"
