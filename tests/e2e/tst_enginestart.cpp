// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "Drive.h"
#include "LeagueFixture.h"

#include "base/AppSettings.h"
#include "base/AppState.h"
#include "base/Forms.h"
#include "shell/frmMain.h"
#include "signin/frmLogin.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

namespace {
// Whether the web engine's library is mapped into this process. The test links no part of it,
// so only the program's own loading can bring it in.
bool engineLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
}

QObject* page(QWidget* view)
{
    const auto children = view ? view->children() : QObjectList();
    for (QObject* child : children) {
        if (child->inherits("QWebEnginePage"))
            return child;
    }
    return nullptr;
}

qint64 rendererPid(QWidget* view)
{
    QObject* p = page(view);
    return p ? p->property("renderProcessPid").toLongLong() : 0;
}
} // namespace

// The web engine starts while the login dialog waits out a correct sign-in, and the league
// hears of nothing but the sign-in until the wait ends.
class tst_EngineStart : public QObject
{
    Q_OBJECT

    LeagueFixture m_league;
    QTemporaryDir m_dir;
    QPointer<frmMain> m_main;

    static void typeAlice(frmLogin* d)
    {
        d->txtName->setText(QStringLiteral("alice"));
        d->txtPass->setText(QStringLiteral("wonderland"));
        d->txtLadder->setText(QStringLiteral("demo"));
    }
    // The main window is still loading, its login dialog up, while the tests act.
    static frmMain* main() { return Forms::existing<frmMain>(); }
    static QWidget* view()
    {
        return main() ? main()->findChild<QWidget*>(QStringLiteral("browser")) : nullptr;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_league.start());
        AppSettings::setFilePath(m_dir.filePath(QStringLiteral("rungsmith.conf")));
    }

    void init() { m_league.league.clearRequests(); }

    void cleanup()
    {
        closeEverything(m_main.data());
        AppState::reset();
    }

    void onlyTheTickAsksForTheTitlePage()
    {
        const QString title = QStringLiteral("MainSite GET /demo/fr_title.php?l=demo");
        QStringList duringWait;
        qint64 warmRenderer = 0;
        whenShown<frmLogin>([&](frmLogin* d) {
            QVERIFY(!engineLoaded());
            QVERIFY(!main()->hasBrowser());
            typeAlice(d);
            d->cmdOK->click();
            QCOMPARE(d->lblLogin->text(), QStringLiteral("Password Correct... Initializing..."));
            QVERIFY(d->Timer2->isActive());
            // The tick is held until the engine is up, however slow the machine is today.
            d->Timer2->stop();
            QTRY_VERIFY_WITH_TIMEOUT(rendererPid(view()) > 0, 60000);
            QVERIFY(engineLoaded());
            QTRY_COMPARE_WITH_TIMEOUT(
                page(view())->property("url").toUrl(), QUrl(QStringLiteral("about:blank")), 20000);
            QVERIFY(!view()->isVisible() && !main()->isVisible() && d->isVisible());
            warmRenderer = rendererPid(view());
            duringWait = m_league.requests();
            d->Timer2->start();
        });
        m_main = Forms::get<frmMain>();
        m_main->show();
        QCOMPARE(duringWait.size(), 1);
        QVERIFY(duringWait.first().contains(QLatin1String("/login.php?")));
        QTRY_VERIFY_WITH_TIMEOUT(m_league.requests().contains(title), 20000);
        QCOMPARE(m_league.requests().first(), duringWait.first());
        // The first page is drawn by the renderer started during the wait.
        QCOMPARE(rendererPid(view()), warmRenderer);
    }

    // Closing the dialog during the wait ends it: the main window comes up with no page asked for.
    void closingDuringTheWaitAsksForNothing()
    {
        whenShown<frmLogin>([&](frmLogin* d) {
            typeAlice(d);
            d->cmdOK->click();
            QVERIFY(d->Timer2->isActive());
            d->close();
        });
        m_main = Forms::get<frmMain>();
        m_main->show();
        QVERIFY(m_main->isVisible());
        QVERIFY(!Forms::existing<frmLogin>());
        QVERIFY(m_main->hasBrowser());
        // Past the moment the tick would have come.
        QTest::qWait(3000);
        QStringList requests = m_league.requests();
        // The icon of the page an earlier test showed may still be on its way.
        requests.removeAll(QStringLiteral("MainSite GET /favicon.ico"));
        QVERIFY2(requests.size() == 1, qPrintable(requests.join(QLatin1Char('\n'))));
        QVERIFY(requests.first().contains(QLatin1String("/login.php?")));
        QCOMPARE(AppState::LadderName, QStringLiteral("alice"));
    }
};

QTEST_MAIN(tst_EngineStart)
#include "tst_enginestart.moc"
