// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "Drive.h"

#include "about/frmAbout.h"
#include "base/AppSettings.h"
#include "base/MsgBox.h"
#include "shell/frmMain.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
const QString Unavailable = QStringLiteral("System Information Is Unavailable At This Time");
} // namespace

// The About box and its launch of the system information tool.
class tst_frmAbout : public QObject
{
    Q_OBJECT

    QStringList m_messages;
    // PATH as the test process started with it. Each row replaces PATH with folders inside its
    // temporary directory, so it is put back after the click and again in cleanup.
    QByteArray m_path = qgetenv("PATH");
    // Working folder at the start. Rows move into their temporary folder so that a relative PATH
    // entry would resolve there, and cleanup returns here.
    QString m_cwd = QDir::currentPath();

    // A program in the folder that, when started, leaves a file named after itself in the
    // marker folder.
    static QString program(const QString& dir, const QString& name, const QString& markers)
    {
        // Creates the folder that will hold the program before the file is opened. For a plain
        // name such as "sysinfo" that folder is dir itself, which mkpath accepts as already there.
        QDir().mkpath(QFileInfo(dir + QLatin1Char('/') + name).path());
        QFile f(dir + QLatin1Char('/') + name);
        // An empty string tells the caller that no program could be written; callers check for it
        // with isEmpty.
        if (!f.open(QIODevice::WriteOnly))
            return {};
        // The script only creates an empty marker named "started-" plus the base name. For
        // example, "sysinfo" writes markers/started-sysinfo, which the test later lists with the
        // "started-*" filter.
        f.write(QStringLiteral("#!/bin/sh\n: > '%1/started-%2'\n")
                    .arg(markers, QFileInfo(name).fileName())
                    .toUtf8());
        // Without the owner's execute bit the form could not start the script, and every row that
        // expects a start would fail.
        f.setPermissions(f.permissions() | QFile::ExeOwner);
        return QFileInfo(f).absoluteFilePath();
    }

    // System Info set to a shell script in the folder, with the body given; its path.
    static QString systemInfoScript(const QString& root, const QString& body)
    {
        QFile script(root + QStringLiteral("/sysinfo"));
        if (!script.open(QIODevice::WriteOnly))
            return {};
        script.write(QStringLiteral("#!/bin/sh\n").toUtf8() + body.toUtf8());
        script.close();
        script.setPermissions(script.permissions() | QFile::ExeOwner);
        // Points the program's user settings at the temporary folder, so the path written below is
        // the one the form reads.
        AppSettings::setFilePath(root + QStringLiteral("/user.conf"));
        // The QSettings temporary writes the value out when it is destroyed at the end of this
        // statement, before any form reads it.
        QSettings(AppSettings::filePath(), QSettings::IniFormat)
            .setValue(QStringLiteral("SystemInfo/Path"), script.fileName());
        return script.fileName();
    }

    // No child of this process is left, running or ended: what was started has been waited for.
    static bool noChildLeft() { return ::waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD; }

private slots:
    void initTestCase()
    {
        // Installed once for all tests, so each message the form would show is recorded here
        // instead; init empties the record before every test.
        MsgBox::setHandler([this](const QString& text) { m_messages << text; });
    }

    void init() { m_messages.clear(); }

    void cleanup()
    {
        qputenv("PATH", m_path);
        qunsetenv("XDG_CONFIG_DIRS");
        QDir::setCurrent(m_cwd);
        // Destroys every form and then runs their deferred deletes, so the next test's Forms::get
        // builds a fresh About box.
        Forms::destroyAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void systemInfoStartsTheToolOrSaysItIsUnavailable_data()
    {
        // Settings: "@name" is a program of that name in the row's folder. PATH: "folder/program"
        // puts a program there; a folder not starting with "/" stays relative.
        QTest::addColumn<QString>("userSetting");
        QTest::addColumn<QString>("systemSetting");
        QTest::addColumn<QStringList>("pathPrograms");
        QTest::addColumn<QString>("started");
        const QString none;
        QTest::newRow("configured program")
            << "@sysinfo" << none << QStringList { "/bin/hardinfo" } << "sysinfo";
        // A configured path that does not exist is not replaced by a search of PATH, even though a
        // tool is there, so the message is expected.
        QTest::newRow("configured program missing")
            << "/nonexistent/sysinfo" << none << QStringList { "/bin/hardinfo" } << none;
        // A setting without a folder is not looked up on PATH.
        QTest::newRow("configured program without a full path")
            << "sysinfo" << none << QStringList { "/bin/sysinfo" } << none;
        QTest::newRow("system-wide setting") << none << "@sysinfo" << QStringList() << "sysinfo";
        // With both settings present, only the user's program may leave a marker.
        QTest::newRow("the user's setting comes first") << "@sysinfo"
                                                        << "@other" << QStringList() << "sysinfo";
        QTest::newRow("hardinfo on the PATH")
            << none << none << QStringList { "/empty/", "/bin/hardinfo" } << "hardinfo";
        // The tool in the later folder "/b" is still the one started, so the choice goes by which
        // tool is found, not by the order of the PATH folders.
        QTest::newRow("hardinfo before kinfocenter")
            << none << none << QStringList { "/a/kinfocenter", "/b/hardinfo" } << "hardinfo";
        QTest::newRow("kinfocenter alone")
            << none << none << QStringList { "/a/kinfocenter" } << "kinfocenter";
        // "rel" stays relative and the working folder is root, so the program really exists there;
        // nothing may start from it all the same.
        QTest::newRow("a relative PATH folder is not searched")
            << none << none << QStringList { "rel/hardinfo" } << none;
        // The setting is "/" plus 1100 characters, 1101 in all. It is skipped as if unset, so PATH
        // is searched.
        QTest::newRow("a setting too long for the value is passed over")
            << "/" + QString(1100, QLatin1Char('x')) << none << QStringList { "/bin/hardinfo" }
            << "hardinfo";
        // "/empty/" has an empty program name, so only the folder is made and PATH holds an empty
        // folder.
        QTest::newRow("nothing at all") << none << none << QStringList { "/empty/" } << none;
    }

    void systemInfoStartsTheToolOrSaysItIsUnavailable()
    {
        QFETCH(QString, userSetting);
        QFETCH(QString, systemSetting);
        QFETCH(QStringList, pathPrograms);
        QFETCH(QString, started);
        QTemporaryDir dir;
        const QString root = dir.path();
        QDir::setCurrent(root);
        // "@name" writes a program and stores its absolute path; any other value is stored as it
        // stands, such as "/nonexistent/sysinfo".
        const auto setting = [&](const QString& value) {
            return value.startsWith(QLatin1Char('@')) ? program(root, value.mid(1), root) : value;
        };
        AppSettings::setFilePath(root + QStringLiteral("/user.conf"));
        // The system-wide setting is written under root/system (see below), so only this temporary
        // folder is searched for it.
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(root + "/system"));
        if (!userSetting.isEmpty())
            QSettings(AppSettings::filePath(), QSettings::IniFormat)
                .setValue(QStringLiteral("SystemInfo/Path"), setting(userSetting));
        if (!systemSetting.isEmpty())
            QSettings(root + "/system/rungsmith/rungsmith.conf", QSettings::IniFormat)
                .setValue(QStringLiteral("SystemInfo/Path"), setting(systemSetting));
        QStringList path;
        for (const QString& entry : pathPrograms) {
            // Traces: "/bin/sysinfo" gives folder "/bin" and name "sysinfo"; "/empty/" gives
            // "/empty" and an empty name; "rel/x" gives folder "rel".
            const QString folder = entry.section(QLatin1Char('/'), 0, -2);
            const QString name = entry.section(QLatin1Char('/'), -1);
            const QString relative = folder.startsWith(QLatin1Char('/')) ? folder.mid(1) : folder;
            QVERIFY(QDir(root).mkpath(relative));
            if (!name.isEmpty())
                QVERIFY(!program(root + QLatin1Char('/') + relative, name, root).isEmpty());
            // An absolute folder is moved under root, so "/bin" becomes root/bin; a relative one
            // is kept as it is.
            path << (folder.startsWith(QLatin1Char('/')) ? root + folder : relative);
        }
        qputenv("PATH", path.join(QLatin1Char(':')).toLocal8Bit());

        auto* about = Forms::get<frmAbout>();
        about->show();
        about->cmdSysInfo->click();
        // Restored right after the click, so a row passes only if the tool was looked up during
        // the click.
        qputenv("PATH", m_path);
        if (started.isEmpty()) {
            QCOMPARE(m_messages, QStringList { Unavailable });
            // Nothing was started, so nothing is left to make a marker later.
            QTRY_VERIFY_WITH_TIMEOUT(noChildLeft(), 20000);
            QCOMPARE(QDir(root).entryList({ "started-*" }, QDir::Files), QStringList());
        } else {
            QVERIFY(m_messages.isEmpty());
            // Exactly one marker is expected, so a row fails if a second tool was also started.
            QTRY_COMPARE_WITH_TIMEOUT(QDir(root).entryList({ "started-*" }, QDir::Files),
                QStringList { "started-" + started }, 20000);
        }
        // The box stays open whether a tool was started or the message was shown.
        QVERIFY(about->isVisible());
    }

    void systemInfoProgramInheritedTheProgramsDescriptors()
    {
        QTemporaryDir dir;
        const QString root = dir.path();
        // The program notes its process, then stays, so its descriptors can be read from outside.
        QVERIFY(!systemInfoScript(root,
            QStringLiteral("echo $$ > '%1/pid.part'\nmv '%1/pid.part' '%1/pid'\nexec sleep 60\n")
                .arg(root))
                     .isEmpty());
        // A descriptor of this program that is not marked to close at a start of another one.
        const int own = ::open(QFile::encodeName(root).constData(), O_RDONLY);
        // A number above 2 proves that a descriptor beyond stdin, stdout and stderr exists that
        // the child could inherit.
        QVERIFY(own > 2);

        auto* about = Forms::get<frmAbout>();
        about->show();
        about->cmdSysInfo->click();
        ::close(own);
        QFile pidFile(root + QStringLiteral("/pid"));
        QTRY_VERIFY_WITH_TIMEOUT(pidFile.exists(), 20000);
        QVERIFY(pidFile.open(QIODevice::ReadOnly));
        const QByteArray pid = pidFile.readAll().trimmed();
        const QString fdDir = QStringLiteral("/proc/%1/fd").arg(QString::fromLatin1(pid));
        // Waits until exec has replaced the shell, so the descriptors read below are those of the
        // running tool rather than the script's.
        QTRY_COMPARE_WITH_TIMEOUT(
            QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(QString::fromLatin1(pid)))
                .endsWith(QLatin1String("sleep")),
            true, 20000);
        QStringList fds;
        const QStringList entries = QDir(fdDir).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
        for (const QString& fd : entries)
            fds << fd + QLatin1Char(' ') + QFile::symLinkTarget(fdDir + QLatin1Char('/') + fd);
        QFile stat(QStringLiteral("/proc/%1/stat").arg(QString::fromLatin1(pid)));
        QVERIFY(stat.open(QIODevice::ReadOnly));
        // The session is the sixth field, after the name in parentheses.
        QByteArray afterName = stat.readAll();
        // The name in parentheses may itself hold spaces or ')', so the last ')' is used. After it
        // come state, parent, group and session, which puts the session at index 3.
        afterName = afterName.mid(afterName.lastIndexOf(')') + 1);
        const pid_t session = afterName.simplified().split(' ').value(3).toInt();
        ::kill(pid.toInt(), SIGKILL);
        fds.sort();
        // Exactly three descriptors are allowed, each on /dev/null, so the open folder descriptor
        // must not have been passed on.
        QVERIFY2(fds == (QStringList { "0 /dev/null", "1 /dev/null", "2 /dev/null" }),
            qPrintable(fds.join(", ")));
        // The tool's session must differ from the test's, so it was started in a session of its
        // own.
        QVERIFY(session != ::getsid(0));
        QVERIFY(session > 0);
    }

    // The tool is this program's own child, in a session of its own, with no signal blocked or
    // ignored whatever this program blocks or ignores.
    void systemInfoProgramStartsClean()
    {
        QTemporaryDir dir;
        const QString root = dir.path();
        QVERIFY(!systemInfoScript(root,
            QStringLiteral("grep -E '^(PPid|SigBlk|SigIgn):' /proc/$$/status > '%1/status.part'\n"
                           "mv '%1/status.part' '%1/status'\n")
                .arg(root))
                     .isEmpty());

        sigset_t blocked;
        sigset_t before;
        sigemptyset(&blocked);
        sigaddset(&blocked, SIGUSR2);
        // Blocks SIGUSR2 in this thread and keeps the old mask, which is restored right after the
        // click.
        QCOMPARE(::pthread_sigmask(SIG_BLOCK, &blocked, &before), 0);
        // Ignores SIGHUP only while the click runs; the old handler is put back just after.
        const auto hangUp = ::signal(SIGHUP, SIG_IGN);
        auto* about = Forms::get<frmAbout>();
        about->show();
        about->cmdSysInfo->click();
        ::signal(SIGHUP, hangUp);
        QCOMPARE(::pthread_sigmask(SIG_SETMASK, &before, nullptr), 0);
        QVERIFY(m_messages.isEmpty());

        QFile status(root + QStringLiteral("/status"));
        QTRY_VERIFY_WITH_TIMEOUT(status.exists(), 20000);
        QVERIFY(status.open(QIODevice::ReadOnly));
        // After simplifying, the lines become six tokens: the labels and their values at indexes 1
        // (PPid), 3 (SigBlk) and 5 (SigIgn).
        const QStringList seen = QString::fromLatin1(status.readAll()).simplified().split(' ');
        QCOMPARE(seen.size(), 6);
        // The parent pid must be the test process itself, so no process stands between them.
        QCOMPARE(seen.at(1).toLongLong(), qint64(::getpid()));
        QCOMPARE(seen.at(3).toULongLong(nullptr, 16), 0ULL);
        // The C library's start of a program keeps its own two signals (32 and 33) ignored; the
        // program's C library takes them back when it needs them.
        const qulonglong libraryOwn = 3ULL << 31;
        // Bit n-1 stands for signal n, so 3<<31 covers signals 32 and 33. SIGHUP is bit 0 and must
        // be clear.
        QCOMPARE(seen.at(5).toULongLong(nullptr, 16) & ~libraryOwn, 0ULL);
        QTRY_VERIFY_WITH_TIMEOUT(noChildLeft(), 20000);
    }

    void closesModallyOverItsOwner_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Esc") << int(Qt::Key_Escape);
        // 0 means no key is pressed; the box is closed as its close box would close it.
        QTest::newRow("close box") << 0;
    }

    void closesModallyOverItsOwner()
    {
        QFETCH(int, key);
        QWidget owner;
        owner.show();
        bool wasModalOverOwner = false;
        whenShown<frmAbout>([&](frmAbout* about) {
            wasModalOverOwner = about->isModal() && about->parentWidget() == &owner
                && about->isWindow() && about->windowTitle() == "About Zorvik Rungsmith v3.2";
            // The focus starts on System Info; Enter still means OK.
            about->cmdSysInfo->setFocus();
            if (key)
                QTest::keyClick(about->cmdSysInfo, Qt::Key(key));
            else
                about->close();
        });
        // ShowModal returns only after the box has closed, so whenShown's callback has already run
        // when the checks below are made.
        frmAbout::ShowModal(&owner);
        QVERIFY(wasModalOverOwner);
        // Closing destroys the box rather than hiding it.
        QVERIFY(!Forms::existing<frmAbout>());
        QVERIFY(m_messages.isEmpty());
    }

    void aboutEntryShowsTheBoxOverTheMainWindow()
    {
        QPointer<frmMain> main = Forms::instance<frmMain>();
        QWidget* owner = nullptr;
        whenShown<frmAbout>([&](frmAbout* about) {
            owner = about->parentWidget();
            about->cmdOK->click();
        });
        // Fires the Help menu's About entry by its object name, as a click on the menu would.
        main->menuEntry(QStringLiteral("mnuHelpAbout"))->trigger();
        QCOMPARE(owner, main.data());
        QVERIFY(!Forms::existing<frmAbout>());
        closeEverything(main.data());
    }
};

QTEST_MAIN(tst_frmAbout)
#include "tst_frmabout.moc"
