// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "Drive.h"
#include "FakeBrowserView.h"

#include "base/AppSettings.h"
#include "base/AppState.h"
#include "base/Forms.h"
#include "base/MsgBox.h"
#include "base/PageAddresses.h"
#include "base/Sites.h"
#include "shell/frmMain.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {
// A window of the program other than the main one, noting when it is unloaded.
class NoteForm : public QWidget, public Form
{
public:
    QWidget* widget() override { return this; }
    // The form records its name on unload, adding " after geometry" if the main window's geometry
    // has already reached the settings file. This lets a test see whether unloads came before the
    // geometry was saved.
    void Form_QueryUnload() override
    {
        const bool geometryWritten = QSettings(AppSettings::filePath(), QSettings::IniFormat)
                                         .contains(QStringLiteral("Settings/MainLeft"));
        unloads->append(QLatin1String(name) + (geometryWritten ? " after geometry" : ""));
    }
    const char* name = "";
    // This pointer is shared by every NoteForm and must point at a live list before any of them
    // unloads.
    static inline QStringList* unloads = nullptr;
};
// There are two separate classes, so each can be fetched through Forms by its own type.
class FirstForm : public NoteForm
{
public:
    FirstForm() { name = "first"; }
};
class SecondForm : public NoteForm
{
public:
    SecondForm() { name = "second"; }
};
} // namespace

class tst_frmMain : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Holds the lines FakeBrowserView writes, such as "Navigate <url>", "Stop" or "Refresh".
    QStringList m_log;
    // Holds the texts that would have been shown in message boxes, captured by the MsgBox handler
    // instead.
    QStringList m_messages;
    // The QPointer goes null if the main window is deleted, so cleanup may pass null.
    QPointer<frmMain> m_main;

    // Geometry is loaded here, before any test reads frameGeometry, so each test sees what its
    // settings file holds.
    frmMain* makeMain()
    {
        m_main = Forms::instance<frmMain>();
        m_main->loadGeometry();
        return m_main;
    }
    // A key that is missing reads as an empty string, which minimisedCloseWritesNothing relies on.
    QStringList storedGeometry()
    {
        QSettings s(AppSettings::filePath(), QSettings::IniFormat);
        QStringList values;
        for (const char* key : { "MainLeft", "MainTop", "MainWidth", "MainHeight" })
            values << s.value(QStringLiteral("Settings/") + QLatin1String(key)).toString();
        return values;
    }
    void trigger(const char* name) { m_main->menuEntry(QLatin1String(name))->trigger(); }

private slots:
    void initTestCase()
    {
        FakeBrowserView::install(&m_log);
        MsgBox::setHandler([this](const QString& text) { m_messages << text; });
        Sites::setCurrent(Sites::defaults());
    }

    void init()
    {
        // Each test function gets its own settings file in the temporary folder, named after the
        // function, so geometry written by one test never reaches another.
        AppSettings::setFilePath(
            m_dir.filePath(QStringLiteral("%1.conf").arg(QTest::currentTestFunction())));
        AppState::reset();
        m_log.clear();
        m_messages.clear();
    }

    // This runs after every row, so windows opened by one row cannot affect the next.
    void cleanup() { closeEverything(m_main.data()); }

    void menuBarMatchesTheCommandTable()
    {
        // menu | entry | caption | shortcut, in order; a bar command has no menu.
        const QStringList expected = {
            "mnuFile &File|login|Login &As...|F1",
            "mnuFile &File|logoff|&Log Off|F2",
            "mnuFile &File|mnuFileSwitch|&Switch Ladder|",
            "mnuFile &File|blabla|-|",
            "mnuFile &File|mnuFileExit|E&xit|",
            "mnuView &View|mnuViewOptions|&Options...|",
            "mnuView &View|mnuViewWebBrowser|&Web Browser|",
            "main &Main|main2|&Main Page...|F3",
            "main &Main|how|&How To Play...|Ctrl+H",
            "main &Main|rules|&Rules...|F4",
            "account &Account|signup|&Sign Up...|Ctrl+S",
            "account &Account|edit|&Edit Account...|Ctrl+E",
            "account &Account|withdraw|&Withdraw...|Ctrl+W",
            "ladder &Ladder|report|&Report Loss...|F5",
            "ladder &Ladder|find|&Find Player...|F6",
            "ladder &Ladder|results|&Daily Results...|F7",
            "ladder &Ladder|standings|&Standings...|F8",
            "ladder &Ladder|hof|&Hall of Fame...|F9",
            "ladder &Ladder|challange|Formal &Challange...|Ctrl+C",
            "tournaments &Tournaments|calendar|Tourney &Calendar...|F11",
            "tournaments &Tournaments|menu|Tourney &Menu...|F12",
            "mnuHelp &Help|mnuHelpHelp|&Help...|Ctrl+F1",
            "mnuHelp &Help|mnuHelpAbout|&About...|",
            "mnuHelp &Help|mnuHelpBar0|-|",
            "mnuHelp &Help|mnuHelpUpgrade|&Upgrade...|Ctrl+U",
            "|blank|  |",
            "|stop|&Stop|",
            "|refresh|&Refresh|",
        };
        makeMain();
        QStringList actual;
        const auto topLevel = m_main->menuBar()->actions();
        for (QAction* top : topLevel) {
            QMenu* menu = top->menu();
            // A top-level action with no menu is a bar command, written as "|name|text|" with no
            // menu and no shortcut.
            if (!menu) {
                actual << QStringLiteral("|%1|%2|").arg(top->objectName(), top->text());
                continue;
            }
            const auto entries = menu->actions();
            for (QAction* a : entries) {
                // Every menu entry must be enabled and visible even before a sign-in, because the
                // guard runs when an entry is triggered.
                QVERIFY(a->isEnabled() && a->isVisible());
                actual << QStringLiteral("%1 %2|%3|%4|%5")
                              .arg(menu->objectName(), top->text(), a->objectName(),
                                  a->isSeparator() ? QStringLiteral("-") : a->text(),
                                  a->shortcut().toString());
            }
        }
        QCOMPARE(actual, expected);
        QCOMPARE(m_main->windowTitle(),
            QStringLiteral("Zorvik Rungsmith v3.2 - Zorvik - www.rungsmith-maker.example"));
    }

    void signedOutGuardedEntriesAskForLogin_data()
    {
        QTest::addColumn<QString>("entry");
        for (const char* e : { "main2", "how", "rules", "signup", "edit", "withdraw", "report",
                 "find", "results", "standings", "hof", "challange", "calendar", "menu" })
            QTest::newRow(e) << QString::fromLatin1(e);
    }

    void signedOutGuardedEntriesAskForLogin()
    {
        QFETCH(QString, entry);
        makeMain();
        // A ladder code is set but no ladder name, so the guard must still treat the user as
        // signed out.
        AppState::LadderCode = QStringLiteral("cl1"); // a code alone is not a sign-in
        // The login and logoff entries are preset as if signed in, so the test can see the guard
        // turn them back.
        m_main->menuEntry(QStringLiteral("login"))->setEnabled(false);
        m_main->menuEntry(QStringLiteral("logoff"))->setEnabled(true);
        m_main->menuEntry(entry)->trigger();
        QCOMPARE(m_messages, QStringList { "Please Login" });
        QVERIFY(m_main->menuEntry(QStringLiteral("login"))->isEnabled());
        QVERIFY(!m_main->menuEntry(QStringLiteral("logoff"))->isEnabled());
        // The browser must get no command at all when the guard refuses.
        QCOMPARE(m_log, QStringList());
    }

    void unguardedEntriesWorkSignedOut_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("Help") << "mnuHelpHelp" << QStringList { "Navigate " + HelpPageUrl() }
                              << QStringList();
        QTest::newRow("Upgrade") << "mnuHelpUpgrade"
                                 << QStringList { "Navigate " + UpgradePageUrl() } << QStringList();
        QTest::newRow("Stop") << "stop" << QStringList { "Stop" } << QStringList();
        QTest::newRow("Refresh") << "refresh" << QStringList { "Refresh" } << QStringList();
        QTest::newRow("Options") << "mnuViewOptions" << QStringList()
                                 << QStringList { "No Options at this time." };
        QTest::newRow("blank") << "blank" << QStringList() << QStringList();
    }

    void unguardedEntriesWorkSignedOut()
    {
        QFETCH(QString, entry);
        QFETCH(QStringList, log);
        QFETCH(QStringList, messages);
        makeMain();
        m_main->menuEntry(entry)->trigger();
        QCOMPARE(m_log, log);
        QCOMPARE(m_messages, messages);
    }

    void mainPageSignedInOpensTheTitlePage()
    {
        makeMain();
        AppState::LadderName = QStringLiteral("alice");
        AppState::LadderCode = QStringLiteral("cl1");
        trigger("main2");
        // With both a name and a code set, the title page is built for that code, "cl1".
        QCOMPARE(m_log, QStringList { "Navigate " + TitlePageUrl(QStringLiteral("cl1")) });
        QVERIFY(m_messages.isEmpty());
    }

    void browserFillsTheClientArea()
    {
        makeMain();
        m_main->show();
        // The browser view must fill the central widget exactly at both a small and a large size.
        for (const QSize size : { QSize(300, 200), QSize(900, 500) }) {
            m_main->resize(size);
            QWidget* view = m_main->findChild<QWidget*>(QStringLiteral("browser"));
            QVERIFY(view);
            QCOMPARE(view->geometry(), m_main->centralWidget()->rect());
        }
    }

    void firstRunUsesDefaultsAndWritesThemBack()
    {
        makeMain();
        // The first-run default of 1000 twips is 1000/15 = 66.7, which rounds to 67 pixels;
        // 6500/15 = 433.3 gives 433.
        QCOMPARE(m_main->frameGeometry(), QRect(67, 67, 433, 433));
        m_main->close();
        QCOMPARE(storedGeometry(), (QStringList { "1000", "1000", "6500", "6500" }));
    }

    void storedGeometryIsRestored_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QRect>("expected");
        // 1500/15 = 100, 3000/15 = 200, 9000/15 = 600 and 6000/15 = 400.
        QTest::newRow("stored") << QStringList { "1500", "3000", "9000", "6000" }
                                << QRect(100, 200, 600, 400);
        // "left" and "" are not numbers, so only those keys fall back: left becomes 67 and width
        // 433, while top and height keep their stored values.
        QTest::newRow("garbage falls back per key")
            << QStringList { "left", "3000", "", "6000" } << QRect(67, 200, 433, 400);
        // Dividing by 15 gives 10000 and -6000, both off screen, so the position goes back to
        // 67,67 while the stored 600 by 400 size is kept.
        QTest::newRow("off screen is rescued")
            << QStringList { "150000", "-90000", "9000", "6000" } << QRect(67, 67, 600, 400);
    }

    void storedGeometryIsRestored()
    {
        QFETCH(QStringList, values);
        QFETCH(QRect, expected);
        {
            QSettings s(AppSettings::filePath(), QSettings::IniFormat);
            const char* keys[] = { "MainLeft", "MainTop", "MainWidth", "MainHeight" };
            for (int i = 0; i < 4; ++i)
                s.setValue(QStringLiteral("Settings/") + QLatin1String(keys[i]), values.at(i));
        }
        makeMain();
        QCOMPARE(m_main->frameGeometry(), expected);
    }

    void minimisedCloseWritesNothing()
    {
        makeMain();
        m_main->showMinimized();
        m_main->close();
        // Closing while minimised must write none of the four keys, so all of them read back
        // empty.
        QCOMPARE(storedGeometry(), (QStringList { "", "", "", "" }));
    }

    void maximisedCloseWritesTheMaximisedRectangle()
    {
        {
            // Whole pixels, so the expected twips need no rounding.
            QSettings s(AppSettings::filePath(), QSettings::IniFormat);
            for (const char* key : { "MainLeft", "MainTop", "MainWidth", "MainHeight" })
                s.setValue(QStringLiteral("Settings/") + QLatin1String(key), 3000);
        }
        makeMain();
        m_main->showMaximized();
        QTRY_VERIFY(m_main->isMaximized());
        const QRect maximised = m_main->frameGeometry();
        // A width over 200 shows the window really did grow beyond its 200-pixel stored size.
        QVERIFY(maximised.width() > 200);
        m_main->close();
        // The expected values are the maximised rectangle in pixels times 15, formatted as twips.
        QCOMPARE(storedGeometry(),
            (QStringList { Twips::format(maximised.x() * 15.f), Twips::format(maximised.y() * 15.f),
                Twips::format(maximised.width() * 15.f),
                Twips::format(maximised.height() * 15.f) }));
    }

    void closingUnloadsOtherWindowsNewestFirstBeforeGeometry()
    {
        QStringList unloads;
        NoteForm::unloads = &unloads;
        makeMain();
        Forms::get<FirstForm>();
        Forms::get<SecondForm>()->show();
        trigger("mnuFileExit");
        // The newest window unloads first, and neither entry has " after geometry", so both
        // unloads came before the geometry was written.
        QCOMPARE(unloads, (QStringList { "second", "first" }));
        QCOMPARE(Forms::loaded(), QList<Form*>());
        QVERIFY(!Forms::existing<FirstForm>());
        // "1000" is the first-run default, so the geometry was still written after the unloads.
        QCOMPARE(storedGeometry().first(), QStringLiteral("1000"));
    }

    // Declared last, so run last: the module is looked for once per run.
    void aMissingWebModuleIsSaidNotFatal()
    {
        QTemporaryDir empty;
        // With no factory set, create looks for the web module on the search path, which here is
        // an empty folder.
        BrowserView::setFactory(nullptr);
        BrowserView::setModuleSearchPath({ empty.path() });
        QWidget parent;
        const std::unique_ptr<BrowserView> view = BrowserView::create(&parent);
        // When the module is missing, the view shows a label naming the library instead of
        // failing.
        auto* label = qobject_cast<QLabel*>(view->widget());
        QVERIFY(label);
        QVERIFY2(label->text().contains(QLatin1String("librungsmith_web.so")),
            qPrintable(label->text()));
        // Navigating the fallback view must not crash.
        view->Navigate(QStringLiteral("http://127.0.0.1:1/"));
        // The fake view is installed again, so the shared browser state is back as initTestCase
        // left it.
        FakeBrowserView::install(&m_log);
    }
};

QTEST_MAIN(tst_frmMain)
#include "tst_frmmain.moc"
