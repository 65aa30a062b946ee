// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "ProgramDesktop.h"

#include "base/AppSettings.h"
#include "base/AppState.h"
#include "base/Forms.h"
#include "base/PageAddresses.h"
#include "ladder/frmFind.h"
#include "shell/frmMain.h"
#include "signin/CredentialFiles.h"
#include "signin/frmLogin.h"
#include "signin/frmLogoff.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>
#include <signal.h>

using namespace Desktop;

namespace {
// What a script gives back from the page, once the engine has answered.
QString script(QWebEngineView* view, const QString& source)
{
    QString value;
    bool done = false;
    view->page()->runJavaScript(source, [&](const QVariant& v) {
        value = v.toString();
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 10000))
        qWarning() << "no answer from the page to" << source;
    return value;
}

// The state letter of a process from /proc, empty when it is gone.
QByteArray processState(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = stat.readAll();
    return text.mid(text.lastIndexOf(')') + 2, 1);
}

// Every process started by pid, its children's children included.
QList<qint64> descendants(qint64 pid)
{
    QList<QPair<qint64, qint64>> parents;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& e : entries) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(e));
        if (e.toLongLong() == 0 || !stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        parents.append({ e.toLongLong(),
            text.mid(text.lastIndexOf(')') + 2).split(' ').value(1).toLongLong() });
    }
    QList<qint64> found { pid };
    for (int i = 0; i < found.size(); ++i) {
        for (const auto& [child, parent] : parents) {
            if (parent == found.at(i))
                found.append(child);
        }
    }
    found.removeFirst();
    return found;
}
} // namespace

// The program on a real X server with a window manager, driven by real key events.
class tst_Desktop : public ProgramDesktopTest
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(startLeague()); }

    void init() { beginTest(QStringLiteral("Settings")); }

    void cleanup() { closeMain(); }

    void shortcutsWorkWhileThePageHasFocus()
    {
        QPointer<frmMain> main = m_main = showMainWindow<frmMain>();
        QVERIFY(QTest::qWaitForWindowActive(main));
        auto* view = main->findChild<QWebEngineView*>(QStringLiteral("browser"));
        QSignalSpy loaded(view, &QWebEngineView::loadFinished);
        view->setHtml(QStringLiteral("<input id=i autofocus>"));
        QVERIFY(loaded.wait(20000));
        view->setFocus();
        AppState::LadderName = QStringLiteral("alice");
        AppState::LadderCode = QStringLiteral("demo");

        // The page has the keyboard: typed text lands in its field.
        keys({ "a", "b" });
        QTRY_COMPARE_WITH_TIMEOUT(
            script(view, QStringLiteral("document.getElementById('i').value")),
            QStringLiteral("ab"), 10000);

        // In a focused text field the page keeps Ctrl+C for copying; the F-keys still reach the
        // menus.
        QSignalSpy challenge(main->menuEntry(QStringLiteral("challange")), &QAction::triggered);
        QSignalSpy findPlayer(main->menuEntry(QStringLiteral("find")), &QAction::triggered);
        keys({ "ctrl+a", "ctrl+c" });
        // Find Player's prompt is modal: close it once it is up.
        whenShown<frmFind>([](frmFind* prompt) { prompt->close(); });
        keys({ "F6" });
        QTRY_COMPARE(findPlayer.size(), 1);
        QCOMPARE(challenge.size(), 0);
        // Each shortcut reaches its menu entry, and the entry its site, while the page has the
        // keyboard.
        const struct
        {
            const char* key;
            const char* entry;
            const char* request;
        } shortcuts[] = {
            { "ctrl+F1", "mnuHelpHelp", "MakerHelpSite GET /ZorvikRungsmith/help.html" },
            { "F3", "main2", "MainSite GET /demo/fr_title.php?l=demo" },
        };
        for (const auto& shortcut : shortcuts) {
            QSignalSpy triggered(
                main->menuEntry(QLatin1String(shortcut.entry)), &QAction::triggered);
            loaded.clear();
            view->setFocus();
            keys({ QLatin1String(shortcut.key) });
            QTRY_COMPARE_WITH_TIMEOUT(triggered.size(), 1, 20000);
            QTRY_VERIFY_WITH_TIMEOUT(
                m_league.requests().contains(QLatin1String(shortcut.request)), 20000);
            QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), 20000);
        }
    }

    void signInByTypingThenExit()
    {
        QProcess program;
        QVERIFY(startProgram(program, QProcess::SeparateChannels));
        const QString login = windowNamed(LoginTitle);
        QVERIFY(!login.isEmpty());
        QVERIFY(visibleWindow(QStringLiteral("^Zorvik Rungsmith v3.2 - Zorvik")).isEmpty());
        signInByKeyboard(login);

        QTRY_VERIFY_WITH_TIMEOUT(
            m_league.requests().contains(QStringLiteral(
                "MainSite GET "
                "/php/templates/base/eng/"
                "login.php?p=login&refer=l&refer_p=login&l=demo&user2=alice&pass2=wonderland")),
            20000);
        QTRY_VERIFY_WITH_TIMEOUT(
            m_league.requests().contains(QStringLiteral("MainSite GET /demo/fr_title.php?l=demo")),
            20000);
        const QString main = windowNamed(MainTitle);
        QVERIFY(!main.isEmpty());

        QVERIFY(exitByMenu(program, main));
        QCOMPARE(program.state(), QProcess::NotRunning);
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QSettings settings(settingsFile(), QSettings::IniFormat);
        QVERIFY(settings.contains(QStringLiteral("Settings/MainHeight")));
        // Nothing on the terminal shows the engine's start-up report or the password.
        const QString terminal = QString::fromUtf8(program.readAllStandardError());
        for (const char* secret : { "Init Parameters", "webenginecontext", "wonderland", "js:" })
            QVERIFY2(!terminal.contains(QLatin1String(secret)), qPrintable(terminal));
    }

    // The System Info program, still running at File, Exit, held the engine's descriptors, and
    // with them the engine's processes.
    void systemInfoProgramKeptTheEngineAliveAfterExit()
    {
        QTemporaryDir dir;
        QFile script(dir.filePath(QStringLiteral("sysinfo")));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(
            QStringLiteral("#!/bin/sh\necho $$ > '%1/pid.part'\nmv '%1/pid.part' '%1/pid'\n"
                           "exec sleep 120\n")
                .arg(dir.path())
                .toUtf8());
        script.close();
        script.setPermissions(script.permissions() | QFile::ExeOwner);
        QSettings(settingsFile(), QSettings::IniFormat)
            .setValue(QStringLiteral("SystemInfo/Path"), script.fileName());
        const auto forget = qScopeGuard([] {
            QSettings(settingsFile(), QSettings::IniFormat).remove(QStringLiteral("SystemInfo"));
        });

        QProcess program;
        QVERIFY(startProgram(program));
        const QString main = signIn();
        QVERIFY(!main.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!descendants(program.processId()).isEmpty(), 20000);

        // Help, About, System Info, then close the box.
        QFile pidFile(dir.filePath(QStringLiteral("pid")));
        // Each key pressed once, on the window it is for.
        QVERIFY(activate(main));
        keys({ "Escape" });
        const int before = shownWindows(program);
        keys({ "alt+h" });
        QVERIFY(QTest::qWaitFor([&] { return shownWindows(program) > before; }, 20000));
        keys({ "a" });
        const QString about = windowNamed(QStringLiteral("^About "));
        QVERIFY(!about.isEmpty());
        QVERIFY(activate(about));
        keys({ "alt+s" });
        QVERIFY(QTest::qWaitFor([&pidFile] { return pidFile.exists(); }, 30000));
        keys({ "Escape" });
        QVERIFY(pidFile.open(QIODevice::ReadOnly));
        const qint64 sysinfo = pidFile.readAll().trimmed().toLongLong();
        const auto stop = qScopeGuard([sysinfo] { ::kill(pid_t(sysinfo), SIGKILL); });
        QList<qint64> engine = descendants(program.processId());
        // The program's own child, in a session of its own; the others are the engine's.
        QVERIFY(engine.removeAll(sysinfo) == 1);
        QVERIFY(!engine.isEmpty());

        QVERIFY(exitByMenu(program, main));
        QCOMPARE(program.state(), QProcess::NotRunning);
        QCOMPARE(processState(sysinfo).isEmpty(), false);
        for (const qint64 pid : engine)
            QTRY_VERIFY2_WITH_TIMEOUT(processState(pid).isEmpty() || processState(pid) == "Z",
                qPrintable(QStringLiteral("engine process %1 is left").arg(pid)), 20000);
    }

    // Cancel remembers what the boxes hold, then ends the program at once.
    void cancelEndsTheProgramAndSavesNoGeometry()
    {
        QProcess program;
        QVERIFY(startProgram(program));
        const QString login = windowNamed(LoginTitle);
        QVERIFY(!login.isEmpty());
        // The icon is set before the dialog is first shown: there the moment the dialog is.
        QVERIFY(run(QStringLiteral("xprop"),
            { QStringLiteral("-id"), login, QStringLiteral("_NET_WM_ICON") })
                    .contains(QLatin1String("Icon (")));
        xdotool({ "windowactivate", "--sync", login });
        xdotool({ "type", "--delay", "30", "carol" });
        // From the name box: password, code, OK, Cancel, Join, Help, then Save Info.
        keys({ "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "space" });
        keys({ "Escape" });
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitCode(), 0);
        QSettings settings(settingsFile(), QSettings::IniFormat);
        QVERIFY(!settings.contains(QStringLiteral("Settings/MainLeft")));
        QVERIFY(m_league.league.requests().empty());
        const auto remembered = [](const QString& file) {
            QFile f(CredentialFiles::path(file));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
        };
        QCOMPARE(remembered(CredentialFiles::SaveCheck), QByteArray("true"));
        QCOMPARE(remembered(CredentialFiles::LoadName), QByteArray("carol"));
    }

    // Cancel while the engine starts during the two-second wait still ends the program at once,
    // and the engine's processes with it; the league hears only the sign-in.
    void cancelDuringTheWaitEndsTheProgramAndItsEngine()
    {
        QProcess program;
        QVERIFY(startProgram(program));
        const QString login = windowNamed(LoginTitle);
        QVERIFY(!login.isEmpty());
        signInByKeyboard(login);
        QTRY_COMPARE_WITH_TIMEOUT(m_league.league.requests().size(), std::size_t(1), 20000);
        // Cancel once the engine's first process is up, well before the tick.
        if (!QTest::qWaitFor([&] { return !descendants(program.processId()).isEmpty(); }, 1000))
            qInfo("no engine process yet; Cancel comes before the engine starts");
        const QList<qint64> engine = descendants(program.processId());
        keys({ "Escape" });
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        for (const qint64 pid : engine)
            QTRY_VERIFY_WITH_TIMEOUT(
                processState(pid).isEmpty() || processState(pid) == "Z", 20000);
        QCOMPARE(m_league.requests().size(), 1);
        QVERIFY(m_league.requests().first().contains(QLatin1String("/login.php?")));
    }

    // The real message box of the guard: the program's caption, OK only, no icon, dismissed by
    // the keyboard; the menus are already switched when it shows.
    void guardShowsTheRealMessageBox()
    {
        QPointer<frmMain> main = m_main = showMainWindow<frmMain>();
        QVERIFY(QTest::qWaitForWindowActive(main));
        main->setSignedInMenus(true);
        QStringList seen;
        auto* watch = new QTimer(main);
        connect(watch, &QTimer::timeout, main, [&seen, watch, main] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isActiveWindow())
                return;
            watch->stop();
            seen << box->windowTitle() << box->text() << QString::number(box->buttons().size())
                 << (box->standardButtons() == QMessageBox::Ok ? "OK" : "other")
                 << (box->icon() == QMessageBox::NoIcon ? "no icon" : "icon")
                 << (main->menuEntry(QStringLiteral("login"))->isEnabled() ? "login on"
                                                                           : "login off")
                 << (main->menuEntry(QStringLiteral("logoff"))->isEnabled() ? "logoff on"
                                                                            : "logoff off");
            keys({ "Return" });
        });
        watch->start(20);
        main->menuEntry(QStringLiteral("main2"))->trigger();
        QCOMPARE(seen,
            (QStringList {
                "rungsmith", "Please Login", "1", "OK", "no icon", "login on", "logoff off" }));
        QVERIFY(!QApplication::activeModalWidget());
    }

    void logOffKeyDoesNothingWhileSignedOut()
    {
        QPointer<frmMain> main = m_main = showMainWindow<frmMain>();
        main->setSignedInMenus(false);
        QVERIFY(QTest::qWaitForWindowActive(main));
        QSignalSpy triggered(main->menuEntry(QStringLiteral("logoff")), &QAction::triggered);
        QSignalSpy login(main->menuEntry(QStringLiteral("login")), &QAction::triggered);
        keys({ "F2" });
        // F1 answers, so the keys did reach the window; its dialog is closed again at once.
        whenShown<frmLogin>([](frmLogin* d) { d->close(); });
        keys({ "F1" });
        QTRY_COMPARE_WITH_TIMEOUT(login.size(), 1, 20000);
        QCOMPARE(triggered.size(), 0);
        QVERIFY(!Forms::existing<frmLogoff>());
    }
};

QTEST_MAIN(tst_Desktop)
#include "tst_desktop.moc"
