// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "Drive.h"
#include "FakeBrowserView.h"
#include "StoredGeometry.h"

#include "base/AppSettings.h"
#include "base/AppState.h"
#include "base/Forms.h"
#include "shell/frmMain.h"

#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace StoredGeometry;

namespace {
QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The window's outer rectangle as the X server and the window manager have it: the client
// window's place grown by the frame extents the manager announces.
QRect outerOnScreen(const QWidget* window)
{
    const QString id = QString::number(window->winId());
    const QString info = run(QStringLiteral("xwininfo"), { QStringLiteral("-id"), id });
    const auto field = [&info](const char* name) {
        const QRegularExpression re(QLatin1String(name) + QStringLiteral(":\\s*(-?\\d+)"));
        return re.match(info).captured(1).toInt();
    };
    const QStringList extents = run(QStringLiteral("xprop"),
        { QStringLiteral("-id"), id, QStringLiteral("_NET_FRAME_EXTENTS") })
                                    .section(QLatin1Char('='), 1)
                                    .split(QLatin1Char(','));
    if (extents.size() != 4)
        return {};
    const int left = extents.at(0).trimmed().toInt();
    const int right = extents.at(1).trimmed().toInt();
    const int top = extents.at(2).trimmed().toInt();
    const int bottom = extents.at(3).trimmed().toInt();
    return QRect(field("Absolute upper-left X") - left, field("Absolute upper-left Y") - top,
        field("Width") + left + right, field("Height") + top + bottom);
}
} // namespace

// The main window's stored rectangle under a real window manager, which frames the window.
class tst_Geometry : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QStringList m_log;
    QPointer<frmMain> m_main;

    // One run of the program as far as the window goes: restore, show, let it settle, close.
    QRect run()
    {
        m_main = Forms::instance<frmMain>();
        m_main->loadGeometry();
        m_main->show();
        if (!QTest::qWaitForWindowExposed(m_main))
            return {};
        // Settled once the frame is known and the outer rectangle stops changing.
        QRect outer;
        for (int i = 0; i < 100; ++i) {
            QTest::qWait(50);
            const QRect now = outerOnScreen(m_main);
            if (now == outer && m_main->frameGeometry().size() != m_main->size())
                break;
            outer = now;
        }
        QTest::qWait(300);
        outer = outerOnScreen(m_main);
        closeEverything(m_main.data());
        return outer;
    }

private slots:
    void initTestCase()
    {
        FakeBrowserView::install(&m_log);
        AppSettings::setFilePath(m_dir.filePath(QStringLiteral("rungsmith.conf")));
    }

    void cleanup() { QSettings(AppSettings::filePath(), QSettings::IniFormat).clear(); }

    void storedRectangleRoundTrips_data()
    {
        QTest::addColumn<QStringList>("initial");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QRect>("outer");
        QTest::newRow("first run, defaults")
            << QStringList() << QStringList { "1000", "1000", "6500", "6500" }
            << QRect(67, 67, 433, 433);
        QTest::newRow("a rectangle of the user's")
            << QStringList { "3000", "2250", "9000", "7515" }
            << QStringList { "3000", "2250", "9000", "7515" } << QRect(200, 150, 600, 501);
        // Rescued onto the screen whole: shrunk to it, then moved to its left or top edge.
        QTest::newRow("wider than the screen, at a non-zero left")
            << QStringList { "1000", "1000", "1000000", "6500" }
            << QStringList { "0", "1000", "19200", "6500" } << QRect(0, 67, 1280, 433);
        QTest::newRow("taller than the screen, at a non-zero top")
            << QStringList { "1000", "1000", "6500", "1000000" }
            << QStringList { "1000", "0", "6500", "15360" } << QRect(67, 0, 433, 1024);
        QTest::newRow("a few pixels off the right edge")
            << QStringList { "15000", "1500", "4275", "6500" }
            << QStringList { "14925", "1500", "4275", "6500" } << QRect(995, 100, 285, 433);
    }

    // Several runs in a row, changing nothing, must leave all four keys as they were.
    void storedRectangleRoundTrips()
    {
        QFETCH(QStringList, initial);
        QFETCH(QStringList, expected);
        QFETCH(QRect, outer);
        store(initial);
        for (int round = 1; round <= 3; ++round) {
            const QRect shown = run();
            QVERIFY2(shown == outer,
                qPrintable(QStringLiteral("run %1 showed %2,%3 %4x%5")
                               .arg(round)
                               .arg(shown.x())
                               .arg(shown.y())
                               .arg(shown.width())
                               .arg(shown.height())));
            QCOMPARE(stored(), expected);
        }
    }

    void maximisedThenRestoredViewFillsTheClient()
    {
        m_main = Forms::instance<frmMain>();
        m_main->loadGeometry();
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main));
        QWidget* view = m_main->browser()->widget();
        QWidget* client = m_main->centralWidget();
        const QSize normal = client->size();
        m_main->showMaximized();
        QTRY_VERIFY(client->width() > normal.width());
        QTRY_COMPARE(view->geometry(), client->rect());
        m_main->showNormal();
        QTRY_VERIFY(client->width() < m_main->screen()->availableGeometry().width() - 100);
        QTRY_COMPARE(view->geometry(), client->rect());
        closeEverything(m_main.data());
    }
};

QTEST_MAIN(tst_Geometry)
#include "tst_geometry.moc"
