// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "base/ProgramEnd.h"

#include <QApplication>
#include <QDialog>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <cstdio>

namespace {
// The other process of the test: takes the signals as the program does, is sent a burst of one
// far beyond what the pipe holds before any loop reads it, then runs the main loop or a
// dialog's wait, where the signal ends it.
int takeSignals(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int signal = QCoreApplication::arguments().at(2).toInt();
    const bool inDialog = QCoreApplication::arguments().at(3) == QLatin1String("dialog");
    ProgramEnd::cleanUpOnSignals();
    ProgramEnd::addCleaner([] { std::puts("cleaned up"); });
    ProgramEnd::setLastStep([] { std::puts("last step"); });
    for (int i = 0; i < 200000; ++i) {
        errno = EDOM;
        ::raise(signal);
        // What the interrupted code would read next.
        if (errno != EDOM) {
            std::printf("errno changed to %d\n", errno);
            return 3;
        }
    }
    std::puts("burst taken");
    std::fflush(stdout);
    int status = 0;
    if (inDialog) {
        QDialog dialog;
        status = dialog.exec();
    } else {
        status = app.exec();
    }
    if (ProgramEnd::endingSignal() != 0)
        ProgramEnd::endBySignal(ProgramEnd::endingSignal());
    std::puts("went on");
    return status;
}
} // namespace

// A signal to end: its handler keeps errno and never blocks, the clean-up and the last step run,
// and the program ends by the signal, as a shell expects, from the main loop or a dialog's wait.
class tst_ProgramEnd : public QObject
{
    Q_OBJECT

private slots:
    void endsByTheSignal_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<QString>("where");
        QTest::newRow("SIGTERM in the main loop") << int(SIGTERM) << "main";
        QTest::newRow("SIGINT in a dialog's wait") << int(SIGINT) << "dialog";
        QTest::newRow("SIGHUP in the main loop") << int(SIGHUP) << "main";
    }

    void endsByTheSignal()
    {
        QFETCH(int, signal);
        QFETCH(QString, where);
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
            { "--take-signals", QString::number(signal), where });
        QVERIFY(child.waitForFinished(60000));
        const QByteArray said = child.readAllStandardOutput();
        QCOMPARE(said, QByteArray("burst taken\ncleaned up\nlast step\n"));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        QCOMPARE(child.exitCode(), signal);
    }
};

int main(int argc, char** argv)
{
    if (argc == 4 && qstrcmp(argv[1], "--take-signals") == 0)
        return takeSignals(argc, argv);
    QCoreApplication app(argc, argv);
    tst_ProgramEnd test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_programend.moc"
