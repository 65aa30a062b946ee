// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "Drive.h"
#include "FixedWindows.h"
#include "TextFit.h"
#include "WindowTables.h"

#include "base/AppSettings.h"
#include "base/Forms.h"
#include "ladder/frmReport.h"
#include "shell/frmMain.h"
#include "signin/frmLogin.h"
#include "tourney/TourneyPanel.h"

#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <memory>

namespace {
// Its presence in the environment is what makes main run the child's tests; the parent sets it to
// the same value as QT_SCALE_FACTOR, so the child knows which device pixel ratio to expect.
constexpr char FactorVariable[] = "RUNGSMITH_HIDPI_FACTOR";
constexpr char BaseScaleVariable[] = "RUNGSMITH_HIDPI_BASE_SCALE";
// In the order left, top, width, height, matching the four strings of the stored rectangle below.
const char* const Keys[] = { "MainLeft", "MainTop", "MainWidth", "MainHeight" };

// The size of a window in device pixels, as the X server has it.
QSize deviceSize(const QWidget* window)
{
    // The native window id is handed to xwininfo, and its text output is parsed for the Width and
    // Height fields; a field that is not found parses as 0.
    QProcess p;
    p.start(
        QStringLiteral("xwininfo"), { QStringLiteral("-id"), QString::number(window->winId()) });
    p.waitForFinished(10000);
    const QString info = QString::fromUtf8(p.readAllStandardOutput());
    const auto field = [&info](const char* name) {
        return QRegularExpression(QLatin1String(name) + QStringLiteral(":\\s*(\\d+)"))
            .match(info)
            .captured(1)
            .toInt();
    };
    return { field("Width"), field("Height") };
}

// One pixel either way absorbs rounding between logical and device pixels: 333 logical pixels at
// 1.5 is 499.5, which lround makes 500, so 499 to 501 all pass.
bool near(int a, int b)
{
    return std::abs(a - b) <= 1;
}
} // namespace

// The windows under one scale factor, in a process started with it.
class ScaledWindows : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QStringList m_log;
    // Read once at construction; main builds this class only when the variable is set, so it is
    // never the 0 an unset variable would give.
    double m_factor = qEnvironmentVariable(FactorVariable).toDouble();

private slots:
    void initTestCase()
    {
        // Every check in the child assumes Qt took exactly the factor the parent passed; if it did
        // not, the sizes below would mislead.
        QCOMPARE(qApp->devicePixelRatio(), m_factor);
        WindowTables::setUp(&m_log);
        // A settings file in a fresh temporary directory, so no stored geometry leaks in and the
        // file goes away with m_dir.
        AppSettings::setFilePath(m_dir.filePath(QStringLiteral("rungsmith.conf")));
    }

    void dialogsKeepTwipSize_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QSize>("twips");
        QTest::newRow("frmLogin") << "frmLogin" << QSize(4440, 1515);
        QTest::newRow("frmReport") << "frmReport" << QSize(2580, 840);
    }
    // As many device-independent pixels as at scale 1, and the factor as many device pixels.
    void dialogsKeepTwipSize()
    {
        QFETCH(QString, window);
        QFETCH(QSize, twips);
        std::unique_ptr<FormDialog> dialog;
        if (window == QLatin1String("frmLogin"))
            dialog = std::make_unique<frmLogin>();
        else
            dialog = std::make_unique<frmReport>();
        // The dialog's own scale must equal the one measured at factor 1, so QT_SCALE_FACTOR must
        // not leak into it.
        const double base = qEnvironmentVariable(BaseScaleVariable).toDouble();
        QCOMPARE(dialog->scale(), base);
        // The logical size is the same as at factor 1; only the device pixels grow, by the factor.
        const QSize expected(
            Twips::toPixels(twips.width() * base), Twips::toPixels(twips.height() * base));
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        QCOMPARE(dialog->size(), expected);
        // The X server can still be resizing the window after exposure, so the width is polled for
        // up to 10 s before the height is read once.
        QTRY_VERIFY_WITH_TIMEOUT(
            near(deviceSize(dialog.get()).width(), std::lround(expected.width() * m_factor)),
            10000);
        const QSize device = deviceSize(dialog.get());
        QVERIFY2(near(device.height(), std::lround(expected.height() * m_factor)),
            qPrintable(QStringLiteral("%1 device pixels high").arg(device.height())));
    }

    void everyTextFits_data()
    {
        QTest::addColumn<WindowTables::Factory>("factory");
        QTest::addColumn<bool>("shown");
        // Unlike the plain text-fit test, every row is shown here, so texts are measured on a
        // mapped, scaled window.
        WindowTables::addRows(FixedWindows::all(), true);
    }
    void everyTextFits()
    {
        QFETCH(WindowTables::Factory, factory);
        QFETCH(bool, shown);
        const std::unique_ptr<QWidget> form = WindowTables::make(factory, shown);
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        const QStringList problems = TextFit::misfits(form.get());
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
    }

    // The main window and its tourney panel, with the stored rectangle read and written twice.
    void mainWindowRoundTrips()
    {
        // Whole on the screen at every factor, down to 640 by 512 at 2, so the rescue keeps it.
        const QStringList initial { "1500", "750", "7500", "6015" };
        {
            // The scope ends the QSettings before frmMain reads the file, so the seeded keys are
            // already written.
            QSettings s(AppSettings::filePath(), QSettings::IniFormat);
            for (int i = 0; i < 4; ++i)
                s.setValue(QStringLiteral("Settings/") + QLatin1String(Keys[i]), initial.at(i));
        }
        // The second round reads what the first one's close wrote, so a drift in either the load
        // or the save shows up.
        for (int round = 1; round <= 2; ++round) {
            // QPointer, because closeEverything may delete the window, and a guarded pointer then
            // reads as null instead of dangling.
            QPointer<frmMain> main = Forms::instance<frmMain>();
            main->loadGeometry();
            main->show();
            QVERIFY(QTest::qWaitForWindowExposed(main));
            // The frame is known only once the outer size differs from the client size.
            QTRY_VERIFY_WITH_TIMEOUT(main->frameGeometry().size() != main->size(), 10000);
            // The window manager answers the frame's correction some time later: settled once the
            // outer rectangle holds still.
            QRect last;
            // Settled after five equal samples in a row, 100 ms apart; at most 200 samples, about
            // 20 s.
            for (int still = 0, i = 0; still < 5 && i < 200; ++i) {
                QTest::qWait(100);
                still = main->frameGeometry() == last ? still + 1 : 0;
                last = main->frameGeometry();
            }
            // The seeded twips at 15 to a pixel: 1500, 750, 7500 and 6015 give 100, 50, 500 and
            // 401, in logical pixels at every factor.
            const QRect outer(100, 50, 500, 401);
            QVERIFY2(near(last.x(), outer.x()) && near(last.y(), outer.y())
                    && near(last.width(), outer.width()) && near(last.height(), outer.height()),
                qPrintable(QStringLiteral("outer %1,%2 %3x%4")
                               .arg(last.x())
                               .arg(last.y())
                               .arg(last.width())
                               .arg(last.height())));
            // The panel is checked only when the main window has one.
            if (auto* panel = main->findChild<TourneyPanel*>()) {
                const QStringList problems = TextFit::misfits(panel);
                QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
            }
            closeEverything(main.data());
            QSettings s(AppSettings::filePath(), QSettings::IniFormat);
            QStringList stored;
            for (const char* key : Keys)
                stored << s.value(QStringLiteral("Settings/") + QLatin1String(key)).toString();
            // An exact string match: saving must keep the loaded twips, not write back values
            // converted from pixels.
            QCOMPARE(stored, initial);
        }
    }
};

// Each scale factor in a process of its own, since Qt reads it once at start.
class tst_HiDpi : public QObject
{
    Q_OBJECT

private slots:
    void windowsKeepTwipGeometry_data()
    {
        QTest::addColumn<QString>("factor");
        QTest::newRow("1.25") << "1.25";
        QTest::newRow("1.5") << "1.5";
        QTest::newRow("2") << "2";
    }
    void windowsKeepTwipGeometry()
    {
        QFETCH(QString, factor);
        // The dialogs' font scale at scale 1, which every factor must keep.
        const frmLogin unscaled;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), factor);
        env.insert(QLatin1String(FactorVariable), factor);
        // Both variables carry the factor: Qt reads QT_SCALE_FACTOR, and the child test reads its
        // own copy to know what to expect.
        env.insert(QLatin1String(BaseScaleVariable), QString::number(unscaled.scale(), 'g', 17));
        QProcess child;
        child.setProcessEnvironment(env);
        // Merged, so the failure lines and their indented location lines come through one stream
        // in order.
        child.setProcessChannelMode(QProcess::MergedChannels);
        // The same executable with no arguments; main sees FactorVariable and runs ScaledWindows.
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(180000));
        // The child's failures only: a whole log is cut short in a message.
        QStringList failures;
        bool inFailure = false;
        // A FAIL! line opens a block that continues over the indented lines after it; any other
        // unindented line closes it.
        for (const QString& line : QString::fromUtf8(child.readAll()).split(QLatin1Char('\n'))) {
            if (line.startsWith(QLatin1String("FAIL!")))
                inFailure = true;
            else if (!line.startsWith(QLatin1Char(' ')))
                inFailure = false;
            if (inFailure)
                failures << line;
        }
        // The child's exit code is 0 only when none of its tests failed.
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
            qPrintable(failures.join(QLatin1Char('\n'))));
    }
};

// One executable plays both roles, chosen by the environment.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTEST_SET_MAIN_SOURCE_PATH
    if (qEnvironmentVariableIsSet(FactorVariable)) {
        ScaledWindows scaled;
        return QTest::qExec(&scaled, argc, argv);
    }
    tst_HiDpi test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_hidpi.moc"
