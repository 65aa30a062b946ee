// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "Drive.h"
#include "StoredGeometry.h"

#include "base/AppSettings.h"
#include "base/AppState.h"
#include "base/Forms.h"
#include "ladder/frmReport.h"
#include "shell/frmMain.h"
#include "signin/frmLogin.h"

#include <QAction>
#include <QImage>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>
#include <QWindow>

using namespace StoredGeometry;

namespace {
// Qt 6.4.2's Wayland client can free a window's frame callback twice, on its event thread and on
// the window's, when the window hides while a frame is in flight: the window finishes its frames
// before it closes.
template <class Main> void closeWhenIdle(Main* main)
{
    if (main && main->isVisible())
        QTest::qWait(250);
    closeEverything(main);
}

// A fixed-size window as the compositor is asked to keep it: one size, no other allowed.
QString unlessFixed(QWidget* window)
{
    const QWindow* handle = window->windowHandle();
    if (window->minimumSize() != window->maximumSize() || !handle
        || handle->minimumSize() != handle->maximumSize()
        || window->size() != window->minimumSize())
        return QStringLiteral("%1 is %2x%3, allowed %4x%5 to %6x%7")
            .arg(window->objectName())
            .arg(window->width())
            .arg(window->height())
            .arg(window->minimumWidth())
            .arg(window->minimumHeight())
            .arg(window->maximumWidth())
            .arg(window->maximumHeight());
    return {};
}

// The outer size settles once the compositor has configured the window.
bool settled(QWidget* window, const QSize& outer)
{
    return QTest::qWaitFor([&] { return window->frameGeometry().size() == outer; }, 10000);
}
} // namespace

// The program on a Wayland compositor, through Qt's own Wayland platform: a client there can
// neither learn nor set where its windows are.
class tst_Wayland : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QPointer<frmMain> m_main;

private slots:
    void initTestCase()
    {
        const QString missing = qEnvironmentVariable("RUNGSMITH_WAYLAND_MISSING");
        if (!missing.isEmpty())
            QSKIP(qPrintable(QStringLiteral("no Wayland lane here: ") + missing));
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("wayland"));
        AppSettings::setFilePath(m_dir.filePath(QStringLiteral("rungsmith.conf")));
    }

    void cleanup()
    {
        closeWhenIdle(m_main.data());
        AppState::reset();
    }

    // Start-up as the program runs it: the login dialog alone, then the main window.
    void loginDialogThenMainWindowAppear()
    {
        store({ "3000", "1500", "9000", "7515" });
        QString loginProblem = QStringLiteral("the login dialog never showed");
        whenShown<frmLogin>([&loginProblem](frmLogin* login) {
            loginProblem = QTest::qWaitForWindowExposed(login)
                ? unlessFixed(login)
                : QStringLiteral("the login dialog was never drawn");
            // As the Join button does: the dialog hides and start-up goes on.
            login->hide();
        });
        m_main = Forms::get<frmMain>();
        QVERIFY(m_main);
        QVERIFY2(loginProblem.isEmpty(), qPrintable(loginProblem));
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main));
        QVERIFY(settled(m_main, QSize(600, 501)));
        m_main->close();
        QCOMPARE(stored(), (QStringList { "3000", "1500", "9000", "7515" }));
    }

    void promptOpensOverTheMainWindow()
    {
        m_main = showMainWindow<frmMain>();
        QVERIFY(QTest::qWaitForWindowExposed(m_main));
        AppState::LadderName = QStringLiteral("alice");
        QString problem = QStringLiteral("the prompt never showed");
        QWindow* parent = nullptr;
        whenShown<frmReport>([&](frmReport* prompt) {
            problem = QTest::qWaitForWindowExposed(prompt)
                ? unlessFixed(prompt)
                : QStringLiteral("the prompt was never drawn");
            parent = prompt->windowHandle()->transientParent();
            // The close box: no page is opened.
            prompt->close();
        });
        m_main->menuEntry(QStringLiteral("report"))->trigger();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QCOMPARE(parent, m_main->windowHandle());
    }

    void storedPositionSurvivesAndSizeRoundTrips_data()
    {
        QTest::addColumn<QStringList>("initial");
        QTest::addColumn<QSize>("outer");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("first run, defaults")
            << QStringList() << QSize(433, 433) << QStringList { "1000", "1000", "6500", "6500" };
        QTest::newRow("a rectangle of the user's") << QStringList { "3000", "1500", "9000",
            "7515" } << QSize(600, 501) << QStringList { "3000", "1500", "9000", "7515" };
        // Left on a screen of an X11 session: nothing here may move it or forget it.
        QTest::newRow("a position beyond this screen") << QStringList { "45000", "22500", "9000",
            "7515" } << QSize(600, 501) << QStringList { "45000", "22500", "9000", "7515" };
        QTest::newRow("wider than the screen") << QStringList { "45000", "22500", "1000000",
            "7515" } << QSize(1280, 501) << QStringList { "45000", "22500", "19200", "7515" };
    }

    // Several runs in a row: the position keys as they were, the size as the window had it.
    void storedPositionSurvivesAndSizeRoundTrips()
    {
        QFETCH(QStringList, initial);
        QFETCH(QSize, outer);
        QFETCH(QStringList, expected);
        store(initial);
        for (int round = 1; round <= 2; ++round) {
            m_main = showMainWindow<frmMain>();
            QVERIFY(QTest::qWaitForWindowExposed(m_main));
            QVERIFY2(settled(m_main, outer),
                qPrintable(QStringLiteral("run %1: outer %2x%3")
                               .arg(round)
                               .arg(m_main->frameGeometry().width())
                               .arg(m_main->frameGeometry().height())));
            closeWhenIdle(m_main.data());
            QCOMPARE(stored(), expected);
        }
    }

    void maximisedKeepsThePosition()
    {
        store({ "3000", "1500", "9000", "7515" });
        m_main = showMainWindow<frmMain>();
        QVERIFY(QTest::qWaitForWindowExposed(m_main));
        m_main->showMaximized();
        QTRY_VERIFY_WITH_TIMEOUT(m_main->frameGeometry().width() > 1000, 10000);
        const QSize maximised = m_main->frameGeometry().size();
        closeWhenIdle(m_main.data());
        QCOMPARE(stored(),
            (QStringList { "3000", "1500", Twips::format(maximised.width() * 15.f),
                Twips::format(maximised.height() * 15.f) }));
    }

    // Without a frame of the program's own, none ever comes: the main window must not wait for
    // one and then undo a size the compositor or the user gave it meanwhile.
    void aSizeGivenAfterShowingIsKept()
    {
        store({ "3000", "1500", "9000", "7515" });
        m_main = showMainWindow<frmMain>();
        QVERIFY(QTest::qWaitForWindowExposed(m_main));
        QVERIFY(settled(m_main, QSize(600, 501)));
        m_main->resize(m_main->size() + QSize(100, 50));
        const QSize given = m_main->frameGeometry().size();
        // Until the main window has given up waiting for a window manager's frame.
        QTRY_VERIFY_WITH_TIMEOUT(!m_main->findChild<QTimer*>(QStringLiteral("frameWait")), 20000);
        QCOMPARE(m_main->frameGeometry().size(), given);
    }

    // The page's own colours in a grab of the view: the web engine draws on this platform.
    void webViewDrawsAPage()
    {
        m_main = showMainWindow<frmMain>();
        QVERIFY(QTest::qWaitForWindowExposed(m_main));
        auto* view = m_main->findChild<QWebEngineView*>(QStringLiteral("browser"));
        QVERIFY2(view, "the web module did not load");
        QSignalSpy loaded(view, &QWebEngineView::loadFinished);
        view->setHtml(QStringLiteral("<body style='margin:0;background:#20c040'>"
                                     "<div style='height:50vh;background:#c02080'></div></body>"));
        QVERIFY(loaded.wait(30000));
        const auto shows = [view](QRgb colour) {
            const QImage shot = view->grab().toImage();
            for (int y = 0; y < shot.height(); y += 4) {
                for (int x = 0; x < shot.width(); x += 4) {
                    if ((shot.pixel(x, y) & 0xffffff) == (colour & 0xffffff))
                        return true;
                }
            }
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(
            shows(qRgb(0x20, 0xc0, 0x40)) && shows(qRgb(0xc0, 0x20, 0x80)), 30000);
    }
};

QTEST_MAIN(tst_Wayland)
#include "tst_wayland.moc"
