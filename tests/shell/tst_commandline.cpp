// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

// --help and --version answer on standard output and exit, with no display to open.
class tst_CommandLine : public QObject
{
    Q_OBJECT

private slots:
    // Each row holds the arguments and the exact first line of standard output. The version and
    // binary macros join the neighbouring string literals, so a row reads, for example, "rungsmith
    // " followed by the version.
    void answersAndExits_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("firstLine");
        QTest::newRow("--version") << QStringList { "--version" } << "rungsmith " RUNGSMITH_VERSION;
        QTest::newRow("-v") << QStringList { "-v" } << "rungsmith " RUNGSMITH_VERSION;
        QTest::newRow("--help") << QStringList { "--help" }
                                << "Usage: " RUNGSMITH_BINARY " [options]";
        QTest::newRow("-h") << QStringList { "-h" } << "Usage: " RUNGSMITH_BINARY " [options]";
        // Qt's own options never reach past the answer.
        QTest::newRow("after a Qt option")
            << QStringList { "-platform", "xcb", "--version" } << "rungsmith " RUNGSMITH_VERSION;
    }
    void answersAndExits()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, firstLine);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // A window would abort here: xcb with no X server.
        env.remove(QStringLiteral("DISPLAY"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(RUNGSMITH_BINARY), args);
        // The test waits up to 30 seconds; a run still going by then fails the row.
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        const QStringList lines
            = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
        QCOMPARE(lines.first(), firstLine);
        // The expected path is built from the XDG_CONFIG_HOME the child inherits. With it set to
        // /tmp/c, the line must read "Settings: /tmp/c/rungsmith/rungsmith.conf".
        QVERIFY2(lines.contains(QStringLiteral("Settings: ")
                     + env.value(QStringLiteral("XDG_CONFIG_HOME"))
                     + QStringLiteral("/rungsmith/rungsmith.conf")),
            qPrintable(lines.join(QLatin1Char('\n'))));
        QVERIFY(lines.contains(QStringLiteral("Saved sign-in: ")
            + env.value(QStringLiteral("XDG_DATA_HOME")) + QStringLiteral("/rungsmith/data/")));
    }
};

// The test process itself makes no GUI application; only the child program is started.
QTEST_GUILESS_MAIN(tst_CommandLine)
#include "tst_commandline.moc"
