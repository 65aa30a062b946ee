// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "Drive.h"
#include "FakeBrowserView.h"
#include "LeagueFixture.h"

#include "base/AppSettings.h"
#include "base/AppState.h"
#include "base/MsgBox.h"
#include "base/PageAddresses.h"
#include "shell/frmMain.h"
#include "signin/CredentialFiles.h"
#include "signin/LadderCompleter.h"
#include "signin/LadderMenu.h"
#include "signin/LoginReply.h"
#include "signin/PasswordStore.h"
#include "signin/RememberedLadders.h"
#include "signin/RememberedLogin.h"
#include "signin/frmLogin.h"
#include "tourney/TourneyPanel.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QCompleter>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace RememberedLadders;

namespace {
// Remembered ladders are stamped some minutes after Start, so their order is fixed. Bob on demo,
// at minute 3, is newest and listed first, then alice on chess, then alice on demo.
const QDateTime Start = QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC);

// The texts a label had each time it painted.
class PaintWatch : public QObject
{
public:
    // Parented to the label, so it is deleted with it. The filter sees every event the label gets.
    explicit PaintWatch(QLabel* label)
        : QObject(label)
        , m_label(label)
    {
        label->installEventFilter(this);
    }
    QStringList painted;

protected:
    // Records the label's text at each paint and returns false, so the paint still happens.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_label && event->type() == QEvent::Paint)
            painted << m_label->text();
        return false;
    }

private:
    QLabel* m_label;
};
} // namespace

// The remembered ladders in the login dialog and in File, Switch Ladder, against the demo league.
class tst_LadderSwitch : public QObject
{
    Q_OBJECT

    LeagueFixture m_league;
    // A new temporary folder for each test holds the data folder and the settings file, so nothing
    // remembered survives into the next test.
    std::unique_ptr<QTemporaryDir> m_home;
    QStringList m_log;
    // The passwords written through the backend the test installs, by key.
    QMap<QString, QString> m_store;
    // The QPointer turns null when the window is deleted, so cleanup never touches a deleted
    // window.
    QPointer<frmMain> m_main;

    // Remembers a ladder as a sign-in with "Save Info" would; an empty password is one the
    // store did not take.
    void rememberLadder(const char* name, const char* pass, const char* code, int minute)
    {
        // An empty password makes writeFor refuse and store nothing, so the ladder is remembered
        // without one. The usual backend is put back at once, so the refusal affects only this
        // call.
        const bool answering = *pass != 0;
        PasswordStore::Backend b = backend();
        b.writeFor = [this, answering](const QString& key, const QString& p) {
            if (answering)
                m_store.insert(key, p);
            return answering;
        };
        PasswordStore::setBackend(b);
        remember(QString::fromUtf8(name), QString::fromUtf8(pass), QString::fromUtf8(code),
            Start.addSecs(60 * minute));
        PasswordStore::setBackend(backend());
    }

    // The two entries without a key refuse every write and read nothing, so the single login
    // password is never kept. The three keyed entries read, write and remove in m_store and always
    // succeed.
    PasswordStore::Backend backend()
    {
        return { [](const QString&) { return false; },
            []() -> std::optional<QString> { return std::nullopt; },
            [this](const QString& key, const QString& p) {
                m_store.insert(key, p);
                return true;
            },
            [this](const QString& key) -> std::optional<QString> {
                if (!m_store.contains(key))
                    return std::nullopt;
                return m_store.value(key);
            },
            [this](const QString& key) {
                m_store.remove(key);
                return true;
            } };
    }

    // The main window signed in to alice on demo, as start-up leaves it.
    frmMain* signedInMain()
    {
        // Puts the sign-in straight into AppState and shows the main window with its signed-in
        // menus, without asking the league.
        AppState::LadderName = QStringLiteral("alice");
        AppState::LadderPass = QStringLiteral("wonderland");
        AppState::LadderCode = QStringLiteral("demo");
        m_main = Forms::instance<frmMain>();
        m_main->setSignedInMenus(true);
        m_main->show();
        return m_main;
    }

    // The first LadderMenu below the main window, which holds the remembered ladders.
    LadderMenu* switchMenu() const { return m_main->findChild<LadderMenu*>(); }

    // The submenu's entries as the player sees them, the checked one marked.
    QStringList shownEntries() const
    {
        LadderMenu* menu = switchMenu();
        // Emits aboutToShow as opening the menu would, so the actions read here are those a player
        // would see now.
        emit menu->aboutToShow();
        QStringList out;
        const auto actions = menu->actions();
        for (QAction* a : actions) {
            // A separator shows as -, a checked entry gets [x] in front and a disabled one gets
            // (off) after. For example, the current ladder shows as [x] alice on demo.
            if (a->isSeparator())
                out << QStringLiteral("-");
            else
                out << (a->isChecked() ? QStringLiteral("[x] ") : QString()) + a->text()
                        + (a->isEnabled() ? QString() : QStringLiteral(" (off)"));
        }
        return out;
    }

    // Finds the entry by its full text, mnemonic ampersand included, after the same aboutToShow.
    // An entry that is not found fails the test.
    void choose(const QString& text)
    {
        LadderMenu* menu = switchMenu();
        emit menu->aboutToShow();
        const auto actions = menu->actions();
        for (QAction* a : actions) {
            if (a->text() == text) {
                a->trigger();
                return;
            }
        }
        QFAIL(qPrintable(QStringLiteral("no entry ") + text));
    }

    QStringList signedInAs() const
    {
        // What the session is signed in as: name, password and ladder code.
        return { AppState::LadderName, AppState::LadderPass, AppState::LadderCode };
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_league.start());
        FakeBrowserView::install(&m_log);
        // Messages are swallowed, so none waits for a click.
        MsgBox::setHandler([](const QString&) {});
    }

    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        qputenv("XDG_DATA_HOME", m_home->path().toUtf8());
        AppSettings::setFilePath(m_home->filePath(QStringLiteral("rungsmith.conf")));
        AppState::reset();
        m_store.clear();
        PasswordStore::setBackend(backend());
        m_league.league.setLoginMode(league::LoginMode::Normal);
        m_league.league.clearRequests();
        m_log.clear();
        // Three ladders are remembered, at minutes 1 to 3. Bob's is kept with no password.
        rememberLadder("alice", "wonderland", "demo", 1);
        rememberLadder("alice", "wonderland", "chess", 2);
        rememberLadder("bob", "", "demo", 3);
    }

    void cleanup()
    {
        // Closes the main window if it is still there, then clears the asker and the backend so
        // nothing carries over.
        closeEverything(m_main.data());
        LadderMenu::setAsker(nullptr);
        PasswordStore::setBackend({});
    }

    // keys typed into the empty Ladder Name box, then Down pressed in the popup `down` times
    // and Enter.
    void completerFillsTheDialog_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<int>("down");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QString>("focus");
        // Typing filters the list without regard to case. Down or Alt+Down on the empty box shows
        // all three, newest first. Each Down in the popup moves one row on from none, so in the
        // first row two Downs pick alice on demo. A ladder with a password leaves focus on OK;
        // bob's, with none, leaves it on txtPass.
        const QStringList all = { "bob on demo", "alice on chess", "alice on demo" };
        QTest::newRow("typing") << "al" << QList<int>()
                                << QStringList { "alice on chess", "alice on demo" } << 2
                                << QStringList { "alice", "wonderland", "demo" } << "cmdOK";
        QTest::newRow("typing in another case")
            << "ALI" << QList<int>() << QStringList { "alice on chess", "alice on demo" } << 1
            << QStringList { "alice", "wonderland", "chess" } << "cmdOK";
        QTest::newRow("Down on the empty box")
            << "" << QList<int> { Qt::Key_Down } << all << 2
            << QStringList { "alice", "wonderland", "chess" } << "cmdOK";
        QTest::newRow("Alt+Down") << "" << QList<int> { int(Qt::AltModifier) | int(Qt::Key_Down) }
                                  << all << 1 << QStringList { "bob", "", "demo" } << "txtPass";
    }

    void completerFillsTheDialog()
    {
        QFETCH(QString, typed);
        QFETCH(QList<int>, keys);
        QFETCH(QStringList, offered);
        QFETCH(int, down);
        QFETCH(QStringList, boxes);
        QFETCH(QString, focus);
        frmLogin* d = Forms::get<frmLogin>();
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d));
        d->activateWindow();
        d->txtName->setFocus();
        QCompleter* completer = d->ladders->completer();
        QTest::keyClicks(d->txtName, typed);
        // Each key holds its modifiers in the bits of KeyboardModifierMask, and they are split off
        // before the click.
        for (int key : keys)
            QTest::keyClick(d->txtName, Qt::Key(key & ~int(Qt::KeyboardModifierMask)),
                Qt::KeyboardModifiers(key & int(Qt::KeyboardModifierMask)));
        // Waits until the popup is visible before reading or steering it.
        QTRY_VERIFY(completer->popup()->isVisible());
        QStringList shown;
        // Reads the rows the completer offers, in its own order.
        for (int row = 0; row < completer->completionCount(); ++row)
            shown << completer->completionModel()->index(row, 0).data().toString();
        QCOMPARE(shown, offered);
        for (int i = 0; i < down; ++i)
            QTest::keyClick(completer->popup(), Qt::Key_Down);
        QTest::keyClick(completer->popup(), Qt::Key_Return);
        QTRY_COMPARE(
            QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(),
            focus);
        QCOMPARE(
            (QStringList { d->txtName->text(), d->txtPass->text(), d->txtLadder->text() }), boxes);
        // Nothing was checked or sent by choosing.
        QCOMPARE(m_league.requests(), QStringList());
        // The status label still shows its opening text, so no check was started.
        QCOMPARE(d->lblLogin->text(), QStringLiteral("Please Login. Press help for assistance."));
    }

    // Typing a whole name and Enter, as before any ladder was remembered, still presses OK.
    void enterWithoutChoosingStillPressesOk()
    {
        whenShown<frmLogin>([](frmLogin* d) {
            d->txtName->setFocus();
            QTest::keyClicks(d->txtName, QStringLiteral("alice"));
            QVERIFY(d->ladders->completer()->popup()->isVisible());
            // Tab with the popup open must still move focus to the password box.
            QTest::keyClick(d->txtName, Qt::Key_Tab);
            QCOMPARE(d->focusWidget(), d->txtPass);
            QTest::keyClicks(d->txtPass, QStringLiteral("wonderland"));
            d->txtLadder->setText(QStringLiteral("demo"));
            d->txtName->setFocus();
            // Typing x and deleting it again brings the popup back with alice in the box.
            QTest::keyClicks(d->txtName, QStringLiteral("x"));
            QTest::keyClick(d->txtName, Qt::Key_Backspace);
            QVERIFY(d->ladders->completer()->popup()->isVisible());
            // Return in the popup with no row chosen must act as OK. The league is then asked once
            // and the title page of demo is opened.
            QTest::keyClick(d->ladders->completer()->popup(), Qt::Key_Return);
        });
        m_main = Forms::get<frmMain>();
        QTRY_COMPARE_WITH_TIMEOUT(
            m_log, QStringList { "Navigate " + TitlePageUrl(QStringLiteral("demo")) }, 20000);
        // Exactly one login request went out.
        QCOMPARE(m_league.requests().filter(QStringLiteral("login.php")).size(), 1);
    }

    void theMenuListsTheLaddersWithTheCurrentOneChecked()
    {
        signedInMain();
        // Alice on demo is the current ladder, so it is checked and Forget is on. The keyring line
        // is a disabled notice.
        QCOMPARE(shownEntries(),
            (QStringList { "bob on demo", "alice on chess", "[x] alice on demo", "-",
                "&Forget This Ladder...", "No keyring answered: passwords are not kept (off)" }));
        // Signed out: nothing is checked and there is nothing to forget.
        AppState::reset();
        QCOMPARE(shownEntries(),
            (QStringList { "bob on demo", "alice on chess", "alice on demo", "-",
                "&Forget This Ladder... (off)",
                "No keyring answered: passwords are not kept (off)" }));
    }

    void aSwitchSignsInToTheOtherLadder()
    {
        signedInMain();
        m_main->frametourney->show();
        // The remembered sign-in holds alice on demo before the switch, so the test can see it
        // move to chess.
        RememberedLogin::store(
            true, QStringLiteral("alice"), QStringLiteral("wonderland"), QStringLiteral("demo"));
        // A slow league leaves time to look while the check runs.
        m_league.league.setLoginMode(league::LoginMode::Slow);
        // A 600 ms delay keeps the check running long enough for the sampler to see it.
        m_league.league.setDelayMs(600);
        QStringList duringCheck;
        QTimer sampler;
        sampler.setInterval(10);
        // Every 10 ms the sampler looks for the checking text on the dialog. It takes the session
        // once, the first time it sees that text.
        connect(&sampler, &QTimer::timeout, this, [&] {
            const frmLogin* d = Forms::existing<frmLogin>();
            if (duringCheck.isEmpty() && d
                && d->lblLogin->text() == QLatin1String("Checking Ladder Name and Password"))
                duringCheck = signedInAs();
        });
        sampler.start();
        choose(QStringLiteral("alice on chess"));
        QTRY_COMPARE_WITH_TIMEOUT(
            m_log, QStringList { "Navigate " + TitlePageUrl(QStringLiteral("chess")) }, 20000);
        // While the check ran, the session was still alice on demo; only the correct verdict moved
        // it.
        QCOMPARE(duringCheck, (QStringList { "alice", "wonderland", "demo" }));
        QCOMPARE(signedInAs(), (QStringList { "alice", "wonderland", "chess" }));
        // The login request carried the chosen ladder and its kept password.
        QVERIFY(m_league.requests().contains(QStringLiteral(
            "MainSite GET /php/templates/base/eng/"
            "login.php?p=login&refer=l&refer_p=login&l=chess&user2=alice&pass2=wonderland")));
        QVERIFY(!Forms::existing<frmLogin>()->isVisible());
        // After the switch, both the dialog and the tourney frame are hidden.
        QVERIFY(!m_main->frametourney->isVisible());
        // The four files now hold the current ladder; the list moved it first.
        QCOMPARE(RememberedLogin::load().ladder, QStringLiteral("chess"));
        // The new ladder is first and checked, and the others keep their order.
        QCOMPARE(shownEntries().mid(0, 3),
            (QStringList { "[x] alice on chess", "bob on demo", "alice on demo" }));
    }

    void aFailedSwitchChangesNothing()
    {
        signedInMain();
        m_main->frametourney->show();
        RememberedLogin::store(
            true, QStringLiteral("alice"), QStringLiteral("wonderland"), QStringLiteral("demo"));
        // A different password kept for alice on chess makes the league answer Password InCorrect.
        m_store.insert(passwordKey(QStringLiteral("alice"), QStringLiteral("chess")),
            QStringLiteral("changed since"));
        QString verdict;
        QStringList duringCheck;
        // Looked at from a timer: the check waits for the league inside the dialog's own wait.
        QTimer sampler;
        sampler.setInterval(10);
        // Once the incorrect verdict shows, the sampler takes the session and presses Cancel, the
        // first time only.
        connect(&sampler, &QTimer::timeout, this, [&] {
            frmLogin* d = Forms::existing<frmLogin>();
            if (!verdict.isEmpty() || !d
                || d->lblLogin->text() != QLatin1String("Password InCorrect"))
                return;
            verdict = d->lblLogin->text();
            duringCheck = signedInAs();
            d->cmdCancel->click();
        });
        sampler.start();
        choose(QStringLiteral("alice on chess"));
        QTRY_VERIFY_WITH_TIMEOUT(!verdict.isEmpty(), 20000);
        QTRY_VERIFY(!Forms::existing<frmLogin>()->isVisible());
        QCOMPARE(duringCheck, (QStringList { "alice", "wonderland", "demo" }));
        // Nothing changed: the session is the same, no page was opened, the tourney frame still
        // shows and the files still hold demo.
        QCOMPARE(signedInAs(), (QStringList { "alice", "wonderland", "demo" }));
        QCOMPARE(m_log, QStringList());
        QVERIFY(m_main->frametourney->isVisible());
        const RememberedLogin::Values files = RememberedLogin::load();
        QCOMPARE((QStringList { files.name, files.ladder }), (QStringList { "alice", "demo" }));
        // The dialog was left as it was, and closing it stores the current ladder, not the other.
        frmLogin* d = Forms::existing<frmLogin>();
        QCOMPARE(d->txtLadder->text(), QStringLiteral("demo"));
        // Unloading the dialog stores what the session holds, demo, not the chess ladder it was
        // checking.
        Forms::unload(d);
        QCOMPARE(RememberedLogin::load().ladder, QStringLiteral("demo"));
        // The menu order and the check mark are as they were before.
        QCOMPARE(shownEntries().mid(0, 3),
            (QStringList { "bob on demo", "alice on chess", "[x] alice on demo" }));
    }

    // Cancel while the league has not answered yet: its later yes is not taken.
    void cancelDuringTheCheckTakesNothing()
    {
        signedInMain();
        m_main->frametourney->show();
        m_league.league.setLoginMode(league::LoginMode::Slow);
        // An 800 ms delay leaves time to cancel after the league has the request but before it
        // answers.
        m_league.league.setDelayMs(800);
        bool cancelled = false;
        QTimer sampler;
        sampler.setInterval(10);
        connect(&sampler, &QTimer::timeout, this, [&] {
            frmLogin* d = Forms::existing<frmLogin>();
            // Cancel only once the league holds the request, so its answer is the one refused.
            if (cancelled || !d
                || d->lblLogin->text() != QLatin1String("Checking Ladder Name and Password")
                || m_league.requests().filter(QStringLiteral("l=chess")).isEmpty())
                return;
            cancelled = true;
            d->cmdCancel->click();
        });
        sampler.start();
        choose(QStringLiteral("alice on chess"));
        QTRY_VERIFY_WITH_TIMEOUT(cancelled, 20000);
        // Only the one chess request went out.
        QTRY_COMPARE_WITH_TIMEOUT(
            m_league.requests().filter(QStringLiteral("l=chess")).size(), 1, 20000);
        // Past the league's delay, and then some, the answer has come and gone.
        QTest::qWait(2500);
        // The late yes changed nothing: the session is the same, no page was opened and the
        // tourney frame is still visible.
        QCOMPARE(signedInAs(), (QStringList { "alice", "wonderland", "demo" }));
        QCOMPARE(m_log, QStringList());
        QVERIFY(m_main->frametourney->isVisible());
        QVERIFY(!Forms::existing<frmLogin>()->isVisible());
        QCOMPARE(shownEntries().mid(0, 3),
            (QStringList { "bob on demo", "alice on chess", "[x] alice on demo" }));
    }

    // With no password kept the dialog waits for one; nothing is sent until OK.
    void aLadderWithoutPasswordAsksForIt()
    {
        signedInMain();
        QString focus;
        // Once the dialog for bob has given focus to a control, the test notes which one and
        // cancels.
        whenShown<frmLogin>([&](frmLogin* d) {
            QTRY_VERIFY(QApplication::focusWidget());
            focus = QApplication::focusWidget()->objectName();
            d->cmdCancel->click();
        });
        choose(QStringLiteral("bob on demo"));
        // Focus was on the password box, and nothing was sent to the league.
        QTRY_COMPARE(focus, QStringLiteral("txtPass"));
        QCOMPARE(m_league.requests(), QStringList());
        QCOMPARE(signedInAs(), (QStringList { "alice", "wonderland", "demo" }));
    }

    void forgetAsksFirst()
    {
        signedInMain();
        QStringList asked;
        bool answer = false;
        // The asker records each question and returns the current value of answer: no the first
        // time, yes the second.
        LadderMenu::setAsker([&](const QString& question) {
            asked << question;
            return answer;
        });
        choose(QStringLiteral("&Forget This Ladder..."));
        QTRY_COMPARE(asked.size(), 1);
        QCOMPARE(asked.first(),
            QStringLiteral("Forget alice on demo? Its saved password is removed too."));
        // Answered no, all three ladders are still remembered.
        QCOMPARE(load().size(), 3);
        answer = true;
        choose(QStringLiteral("&Forget This Ladder..."));
        QTRY_COMPARE(asked.size(), 2);
        // After yes, alice on demo is gone from the list. Nothing remembered is current now, so
        // Forget is off.
        QCOMPARE(shownEntries(),
            (QStringList { "bob on demo", "alice on chess", "-", "&Forget This Ladder... (off)",
                "No keyring answered: passwords are not kept (off)" }));
        // Its password went with it, while alice on chess keeps hers.
        QVERIFY(!m_store.contains(passwordKey(QStringLiteral("alice"), QStringLiteral("demo"))));
        QVERIFY(m_store.contains(passwordKey(QStringLiteral("alice"), QStringLiteral("chess"))));
        // Still signed in: only the remembering is gone.
        QCOMPARE(signedInAs(), (QStringList { "alice", "wonderland", "demo" }));
    }

    // The keyring's wait for a chosen ladder ran inside the completer's signal, with the dialog
    // live: OK pressed meanwhile started a check that the fill then overwrote. Now OK during the
    // fill waits for it, and a ladder chosen while a check runs fills nothing.
    void choosingAndOkNeverOverlap_data()
    {
        QTest::addColumn<bool>("okDuringFill");
        QTest::newRow("OK during the fill is held until the boxes are filled") << true;
        QTest::newRow("a ladder chosen during the check fills nothing") << false;
    }

    void choosingAndOkNeverOverlap()
    {
        QFETCH(bool, okDuringFill);
        QStringList boxesAtCheck;
        bool signalDone = false;
        bool fillRanInsideTheSignal = false;
        int reads = 0;
        PasswordStore::Backend b = backend();
        // readFor counts the reads and notes whether each ran before signalDone was set, that is,
        // inside the completer's activated signal.
        b.readFor = [&, this](const QString& key) -> std::optional<QString> {
            frmLogin* d = Forms::existing<frmLogin>();
            ++reads;
            fillRanInsideTheSignal = !signalDone;
            // In the first row, a nested event loop stays open until a posted OK click has run. OK
            // is thus pressed while the read has not yet returned.
            if (okDuringFill) {
                // The player presses OK while the store has not answered yet.
                QEventLoop wait;
                QTimer::singleShot(0, d->cmdOK, [d, &wait] {
                    d->cmdOK->click();
                    wait.quit();
                });
                wait.exec();
            }
            return m_store.value(key);
        };
        PasswordStore::setBackend(b);
        if (!okDuringFill) {
            // In the second row the league waits 300 ms, leaving time to choose a ladder while the
            // check runs.
            m_league.league.setLoginMode(league::LoginMode::Slow);
            m_league.league.setDelayMs(300);
        }
        whenShown<frmLogin>([&, this](frmLogin* d) {
            QCompleter* completer = d->ladders->completer();
            // Connected after the completer's own, so it runs once that is done.
            connect(completer, QOverload<const QModelIndex&>::of(&QCompleter::activated), d,
                [&signalDone] { signalDone = true; });
            if (okDuringFill) {
                d->txtName->setFocus();
                QTest::keyClicks(d->txtName, QStringLiteral("al"));
                QTRY_VERIFY(completer->popup()->isVisible());
                // "alice on chess"
                QTest::keyClick(completer->popup(), Qt::Key_Down);
                QTest::keyClick(completer->popup(), Qt::Key_Return);
                return;
            }
            d->txtName->setText(QStringLiteral("bob"));
            d->txtPass->setText(QStringLiteral("p&ss=w0rd"));
            d->txtLadder->setText(QStringLiteral("demo"));
            // Chosen once the league has the request, while the check waits for its answer.
            auto* chooser = new QTimer(d);
            chooser->setInterval(5);
            connect(chooser, &QTimer::timeout, d, [this, d, chooser, completer] {
                if (m_league.requests().isEmpty())
                    return;
                chooser->stop();
                // Row 0 for the prefix alice is chosen as if the player had picked it, while the
                // check still waits.
                completer->setCompletionPrefix(QStringLiteral("alice"));
                emit completer->activated(completer->completionModel()->index(0, 0));
            });
            chooser->start();
            d->cmdOK->click();
        });
        // Takes the boxes as handed over at sign-in, read from AppState when signedIn fires.
        connect(Forms::get<frmLogin>(), &frmLogin::signedIn, this, [&boxesAtCheck] {
            boxesAtCheck = { AppState::LadderName, AppState::LadderPass, AppState::LadderCode };
        });
        m_main = Forms::get<frmMain>();
        QTRY_VERIFY_WITH_TIMEOUT(!boxesAtCheck.isEmpty(), 20000);
        const frmLogin* d = Forms::existing<frmLogin>();
        // The first row must check the chosen alice on chess. The second must check what was typed
        // before the choice.
        const QStringList expected = okDuringFill ? QStringList { "alice", "wonderland", "chess" }
                                                  : QStringList { "bob", "p&ss=w0rd", "demo" };
        QCOMPARE(boxesAtCheck, expected);
        QCOMPARE((QStringList { d->txtName->text(), d->txtPass->text(), d->txtLadder->text() }),
            expected);
        // One check, of what the boxes finally held.
        QCOMPARE(m_league.requests().size(), 1);
        QVERIFY(m_league.requests().first().contains(expected.at(0)));
        QVERIFY(m_league.requests().first().contains(expected.at(2)));
        QVERIFY(signalDone);
        QVERIFY(!fillRanInsideTheSignal);
        // One read in the first row. None in the second, where the choice filled nothing.
        QCOMPARE(reads, okDuringFill ? 1 : 0);
    }

    // The verdict is on screen before the remembered ladder is written, and the ladder is
    // remembered before the hand-over.
    void theVerdictIsPaintedBeforeTheLadderIsRemembered()
    {
        // Starts with no kept passwords and no remembered ladders.
        m_store.clear();
        save({});
        QStringList order;
        QPointer<PaintWatch> watch;
        PasswordStore::Backend b = backend();
        // When the password is written, writeFor notes whether the label had already painted the
        // Correct status text. The watch is null until the dialog shows.
        b.writeFor = [&, this](const QString& key, const QString& pass) {
            order << (watch
                        && watch->painted.contains(
                            LoginReply::statusText(LoginReply::Verdict::Correct))
                    ? QStringLiteral("remembered after the verdict was painted")
                    : QStringLiteral("remembered before the verdict was painted"));
            m_store.insert(key, pass);
            return true;
        };
        PasswordStore::setBackend(b);
        whenShown<frmLogin>([&watch](frmLogin* d) {
            watch = new PaintWatch(d->lblLogin);
            d->txtName->setText(QStringLiteral("bob"));
            d->txtPass->setText(QStringLiteral("p&ss=w0rd"));
            d->txtLadder->setText(QStringLiteral("chess"));
            d->chkSave->setChecked(true);
            d->cmdOK->click();
        });
        // signedIn marks the hand-over in the same list.
        connect(Forms::get<frmLogin>(), &frmLogin::signedIn, this,
            [&order] { order << QStringLiteral("handed over"); });
        m_main = Forms::get<frmMain>();
        QTRY_VERIFY_WITH_TIMEOUT(!m_log.isEmpty(), 20000);
        QCOMPARE(
            order, (QStringList { "remembered after the verdict was painted", "handed over" }));
        // Only bob on chess is remembered.
        QCOMPARE(caption(load().first()), QStringLiteral("bob on chess"));
    }

    // A sign-in with "Save Info" ticked lands in the list only once the league said yes.
    void aCorrectSignInIsRemembered()
    {
        m_store.clear();
        save({});
        qsizetype afterWrong = -1;
        whenShown<frmLogin>([&afterWrong](frmLogin* d) {
            d->txtName->setText(QStringLiteral("bob"));
            d->txtPass->setText(QStringLiteral("wrong"));
            d->txtLadder->setText(QStringLiteral("chess"));
            d->chkSave->setChecked(true);
            d->cmdOK->click();
            // Read right after the wrong sign-in's OK: the list must still be empty.
            afterWrong = load().size();
            d->txtPass->setText(QStringLiteral("p&ss=w0rd"));
            d->cmdOK->click();
        });
        m_main = Forms::get<frmMain>();
        QTRY_VERIFY_WITH_TIMEOUT(!m_log.isEmpty(), 20000);
        QCOMPARE(afterWrong, 0);
        QCOMPARE(load().size(), 1);
        QCOMPARE(caption(load().first()), QStringLiteral("bob on chess"));
        // The kept password is the one that passed.
        QCOMPARE(password(load().first()), std::optional<QString>(QStringLiteral("p&ss=w0rd")));
    }
};

QTEST_MAIN(tst_LadderSwitch)
#include "tst_ladderswitch.moc"
