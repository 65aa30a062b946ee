// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "DialogAnswerer.h"
#include "Drive.h"
#include "LeagueFixture.h"
#include "RawHttpServer.h"
#include "UserFolders.h"

#include "base/BrowserView.h"
#include "base/Forms.h"
#include "base/PageAddresses.h"
#include "browser/DownloadTarget.h"
#include "browser/DownloadsList.h"
#include "browser/frmBrowser.h"
#include "shell/frmMain.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWebEngineDownloadRequest>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <algorithm>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QWebEngineView* engineOf(BrowserView* view)
{
    return view->widget()->findChild<QWebEngineView*>();
}

// A view on a shown window, noting each event with what the view says at that moment.
struct WatchedView
{
    QWidget window;
    std::unique_ptr<BrowserView> view;
    QStringList events;

    WatchedView()
    {
        window.resize(400, 300);
        view = BrowserView::create(&window);
        view->widget()->resize(400, 300);
        window.show();
        view->NavigateComplete2 = [this] {
            events << QStringLiteral("commit %1 busy=%2 title=%3")
                          .arg(view->LocationURL())
                          .arg(view->Busy())
                          .arg(view->LocationName());
        };
        view->DownloadComplete = [this] {
            events << QStringLiteral("end %1 busy=%2").arg(view->LocationURL()).arg(view->Busy());
        };
    }
    ~WatchedView() { view.reset(); }

    bool waitForEnd(int ends)
    {
        return QTest::qWaitFor(
            [&] {
                return events.filter(QRegularExpression(QStringLiteral("^end "))).size() >= ends;
            },
            20000);
    }
};

// A question put to the page and answered, so what the engine was told before has been done.
bool roundTrip(QWebEnginePage* page, const QString& script = QStringLiteral("true"))
{
    auto answered = std::make_shared<bool>(false);
    return QTest::qWaitFor(
        [&] {
            page->runJavaScript(
                script, [answered](const QVariant& result) { *answered = result.toBool(); });
            return *answered;
        },
        20000);
}

// The program's private folder for the files of downloads.
QString stagingFolder()
{
    WatchedView w;
    return engineOf(w.view.get())->page()->profile()->downloadPath();
}

// Answers every save question with Save.
void saveEveryDownload(QDialog* dialog)
{
    if (auto* box = qobject_cast<QMessageBox*>(dialog))
        box->button(QMessageBox::Save)->click();
}

// The state shown in the window's first download row.
QString failedState(frmBrowser& window)
{
    const auto* state = window.downloads()->findChild<QLabel*>(QStringLiteral("lblState"));
    return state ? state->text() : QString();
}

// The download folder, emptied.
QString emptyDownloadFolder()
{
    const QString folder = DownloadTarget::folder();
    QDir(folder).removeRecursively();
    return folder;
}

// A large file sent in part, then held, so it is still running while the test acts on it.
bool serveHeldDownload(RawHttpServer& server, const QByteArray& fileName)
{
    server.answer = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                    "Content-Disposition: attachment; filename="
        + fileName + "\r\nContent-Length: 10000000\r\nConnection: close\r\n\r\n"
        + QByteArray(4096, 'x');
    server.then = RawHttpServer::Then::Hold;
    return server.listen();
}
} // namespace

// The real view behind the browser window: which page events stand for the window's events,
// and where its downloads go.
class tst_WebBrowserView : public QObject
{
    Q_OBJECT

    LeagueFixture m_league;

private slots:
    void initTestCase() { QVERIFY(m_league.start()); }

    void eventsFollowEachNavigation()
    {
        WatchedView w;
        const QString home = MakerHomeUrl();
        const QString help = HelpPageUrl();
        w.view->Navigate(home);
        QVERIFY(w.waitForEnd(1));
        w.view->Navigate(help);
        QVERIFY(w.waitForEnd(2));
        // The same address again is a new navigation of its own.
        w.view->Navigate(help);
        QVERIFY(w.waitForEnd(3));
        w.view->GoBack();
        QVERIFY(w.waitForEnd(4));
        QCOMPARE(w.view->Busy(), false);

        // Each commit comes while the page loads, with the view already on the new address.
        QStringList commits = w.events.filter(QRegularExpression(QStringLiteral("^commit ")));
        QCOMPARE(commits.size(), 4);
        const QStringList reached = { home, help, help, home };
        for (int i = 0; i < commits.size(); ++i) {
            QVERIFY2(commits.at(i).startsWith(
                         QStringLiteral("commit %1 busy=1 title=").arg(reached.at(i))),
                qPrintable(commits.at(i)));
        }
        // Not at the start of the navigation, while the old page was still shown.
        QVERIFY(!commits.at(1).endsWith(QLatin1String("title=Rungsmith Maker")));
        // Each load ends after its commit, with the view idle.
        QStringList order;
        for (const QString& e : std::as_const(w.events))
            order << e.section(QLatin1Char(' '), 0, 1);
        QCOMPARE(order,
            (QStringList { "commit " + home, "end " + home, "commit " + help, "end " + help,
                "commit " + help, "end " + help, "commit " + home, "end " + home }));
        QVERIFY(w.events.filter(QRegularExpression(QStringLiteral("^end .* busy=1"))).isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(w.view->LocationName(), QStringLiteral("Rungsmith Maker"), 20000);
    }

    void busyFromTheRequestUntilTheEnd()
    {
        WatchedView w;
        // Nothing to go back to and nothing to stop: no load starts.
        w.view->GoBack();
        QVERIFY(!w.view->Busy());
        w.view->Navigate(MakerHomeUrl());
        QVERIFY(w.view->Busy());
        QVERIFY(w.waitForEnd(1));
        QVERIFY(!w.view->Busy());
        // A place in the same page is reached without a load, and that ends too.
        w.view->Navigate(MakerHomeUrl() + QStringLiteral("#values"));
        QTRY_VERIFY_WITH_TIMEOUT(!w.view->Busy(), 20000);
        w.view->Navigate(HelpPageUrl());
        w.view->Stop();
        QVERIFY(!w.view->Busy());
    }

    void bareHostNameIsReadAsAnAddress()
    {
        WatchedView w;
        const QString home = MakerHomeUrl();
        m_league.league.clearRequests();
        w.view->Navigate(home.mid(QStringLiteral("http://").size()));
        QVERIFY(w.waitForEnd(1));
        QCOMPARE(w.view->LocationURL(), home);
        QVERIFY(m_league.requests().contains(QStringLiteral("MakerSite GET /")));
    }

    void downloadsAreOfferedToTheirOwnViewAndHeldPrivately()
    {
        WatchedView saving;
        WatchedView refusing;
        QList<BrowserView::Offer> offers;
        QList<BrowserView::Download> progress;
        saving.view->DownloadOffered = [&](const BrowserView::Offer& offer) {
            offers << offer;
        };
        saving.view->DownloadProgress = [&](const BrowserView::Download& d) {
            progress << d;
        };
        const QString page
            = QStringLiteral("<a id=d href='data:text/plain,hello' download='note.txt'>note</a>");
        for (WatchedView* w : { &saving, &refusing }) {
            QSignalSpy loaded(engineOf(w->view.get()), &QWebEngineView::loadFinished);
            engineOf(w->view.get())->setHtml(page);
            QVERIFY(loaded.wait(20000));
        }
        const QString click = QStringLiteral("document.getElementById('d').click()");
        // A view with no answer refuses; the other window's view is not asked for it.
        engineOf(refusing.view.get())->page()->runJavaScript(click);
        engineOf(saving.view.get())->page()->runJavaScript(click);
        QTRY_VERIFY_WITH_TIMEOUT(
            !progress.isEmpty() && progress.last().state == BrowserView::Download::State::Finished,
            20000);
        QCOMPARE(offers.size(), 1);
        QCOMPARE(offers.first().suggestedName, QStringLiteral("note.txt"));
        // A page without a host is named by nothing.
        QCOMPARE(offers.first().site, QString());
        // Held in the program's own folder, which no one else may enter, until the window moves
        // it.
        const QFileInfo held(progress.last().path);
        QVERIFY2(held.absolutePath().startsWith(stagingFolder()), qPrintable(held.absolutePath()));
        QVERIFY(held.absolutePath().startsWith(
            QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QLatin1Char('/')));
        struct stat folder;
        QCOMPARE(::stat(QFile::encodeName(held.absolutePath()).constData(), &folder), 0);
        QCOMPARE(folder.st_mode & 0777, 0700u);
        QFile saved(held.filePath());
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), QByteArray("hello"));
        // Cancelled, the view removes what it held.
        saving.view->CancelDownload(offers.first().id);
        QVERIFY(!held.exists());
    }

    // A page's script clicked a link to a blob: its bytes were in a hidden file of the data folder
    // while the question was open, and stayed there after the user refused.
    void refusedDownloadLeavesNothingOnDisk()
    {
        const QString folder = emptyDownloadFolder();
        RawHttpServer server;
        server.answer = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n\r\n"
                        "<p>files</p><script>"
                        "const b = new Blob(['"
            + Payload
            + "'.repeat(20000)]);"
              "const a = document.createElement('a');"
              "a.href = URL.createObjectURL(b); a.download = 'auto.bin';"
              "document.body.appendChild(a); a.click();</script>";
        QVERIFY(server.listen());
        frmBrowser window;
        window.show();
        window.brwWebBrowser()->Navigate(server.base() + QStringLiteral("/autodl"));
        QMessageBox* ask = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(
            (ask = window.findChild<QMessageBox*>(QStringLiteral("DownloadQuestion"))), 30000);
        QTRY_VERIFY(ask->isVisible());
        // While the question is open the bytes are in the program's private folder, and only
        // there.
        const QString staging = stagingFolder();
        QTRY_VERIFY_WITH_TIMEOUT(!filesHolding(Payload, QString()).isEmpty(), 20000);
        QCOMPARE(filesHolding(Payload, staging), QStringList());
        ask->button(QMessageBox::Cancel)->click();
        QTRY_COMPARE_WITH_TIMEOUT(filesHolding(Payload, QString()), QStringList(), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(
            QDir(staging).entryList(QDir::Files | QDir::Hidden), QStringList(), 20000);
        QVERIFY(!QFileInfo::exists(folder));
    }

    void busyTitleStuckAfterSamePageNavigation_data()
    {
        QTest::addColumn<QString>("row");
        QTest::newRow("fragment then Back") << "fragment";
        QTest::newRow("pushState then Back") << "pushState";
        QTest::newRow("cancelled leave-page") << "leave";
    }

    void busyTitleStuckAfterSamePageNavigation()
    {
        QFETCH(QString, row);
        RawHttpServer server;
        server.answer = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n\r\n"
                        "<title>Held</title><body style='margin:0;height:2000px'>"
                        "<a href='#a' style='display:block;height:60px'>place</a>"
                        "<div onclick=\"history.pushState({}, '', '/pushed')\" "
                        "style='height:60px'>push</div><p id=a>a</p><script>"
                        "onbeforeunload = e => { e.preventDefault(); e.returnValue = ''; }"
                        "</script>";
        QVERIFY(server.listen());
        WatchedView w;
        DialogAnswerer answerer;
        int asked = 0;
        answerer.act = [&](QDialog* d) {
            ++asked;
            d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
        };
        const QString page = server.base() + QStringLiteral("/page");
        w.view->Navigate(page);
        QVERIFY(w.waitForEnd(1));
        // Clicked as a user would: the engine's Back passes over entries a script made on its own,
        // and asks before leaving only a page the user has acted on.
        QWidget* input = engineOf(w.view.get())->focusProxy();
        QVERIFY(input);
        if (row == QLatin1String("fragment")) {
            QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(30, 30));
            QTRY_COMPARE_WITH_TIMEOUT(w.view->LocationURL(), page + QStringLiteral("#a"), 20000);
            w.view->GoBack();
            QTRY_COMPARE_WITH_TIMEOUT(w.view->LocationURL(), page, 20000);
        } else if (row == QLatin1String("pushState")) {
            QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(30, 90));
            QTRY_COMPARE_WITH_TIMEOUT(
                w.view->LocationURL(), server.base() + QStringLiteral("/pushed"), 20000);
            w.view->GoBack();
            QTRY_COMPARE_WITH_TIMEOUT(w.view->LocationURL(), page, 20000);
        } else {
            QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(300, 250));
            QVERIFY(roundTrip(engineOf(w.view.get())->page(),
                QStringLiteral("navigator.userActivation.hasBeenActive")));
            w.view->Navigate(MakerHomeUrl());
            QTRY_COMPARE_WITH_TIMEOUT(asked, 1, 20000);
            // The address shown goes back to the page once the engine has ended the navigation.
            QTRY_COMPARE_WITH_TIMEOUT(w.view->LocationURL(), page, 20000);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!w.view->Busy(), 20000);
        QCOMPARE(w.view->LocationName(), QStringLiteral("Held"));
    }

    void sameNameDownloadsInABurstWereLost()
    {
        WatchedView w;
        w.view->DownloadOffered = [](const BrowserView::Offer&) {
        };
        QStringList finished;
        w.view->DownloadProgress = [&](const BrowserView::Download& d) {
            if (d.state == BrowserView::Download::State::Finished)
                finished << d.path;
        };
        QWebEnginePage* page = engineOf(w.view.get())->page();
        QSignalSpy loaded(page, &QWebEnginePage::loadFinished);
        page->setHtml(QStringLiteral("<p>files</p>"));
        QVERIFY(loaded.wait(20000));
        for (int i = 0; i < 10; ++i)
            page->download(
                QUrl(QStringLiteral("data:text/plain,hello")), QStringLiteral("same.txt"));
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 10, 30000);
        finished.removeDuplicates();
        QCOMPARE(finished.size(), 10);
        for (const QString& path : std::as_const(finished)) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), QByteArray("hello"));
        }
    }

    // 200 KB of an announced 5 MB, then the server closes: the engine's retries each asked again
    // and left an empty copy, and the row blamed the user.
    void transferCutShortIsAskedOnceAndLeavesNoFile()
    {
        const QString folder = emptyDownloadFolder();
        RawHttpServer server;
        server.answer = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                        "Content-Disposition: attachment; filename=cut.bin\r\n"
                        "Content-Length: 5000000\r\nConnection: close\r\n\r\n"
            + QByteArray(200 * 1024, 'c');
        QVERIFY(server.listen());
        frmBrowser window;
        window.show();
        int asked = 0;
        DialogAnswerer answerer;
        answerer.act = [&](QDialog* d) {
            if (auto* box = qobject_cast<QMessageBox*>(d)) {
                ++asked;
                box->button(QMessageBox::Save)->click();
            }
        };
        window.brwWebBrowser()->Navigate(server.base() + QStringLiteral("/cut.bin"));
        QTRY_VERIFY_WITH_TIMEOUT(failedState(window).startsWith(QLatin1String("Failed: ")), 60000);
        const QString state = failedState(window);
        QCOMPARE(state, QStringLiteral("Failed: The server sent less than it announced."));
        QCOMPARE(window.downloads()
                     ->findChildren<QWidget*>(QRegularExpression(QStringLiteral("^download-")))
                     .size(),
            1);
        QCOMPARE(asked, 1);
        QTRY_COMPARE_WITH_TIMEOUT(
            QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList(), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(
            QDir(stagingFolder()).entryList(QDir::Files | QDir::Hidden), QStringList(), 20000);
    }

    // A full disk left the engine's partial file behind after the failure was shown.
    void fullDiskRemovesThePartialFile()
    {
        const QString folder = emptyDownloadFolder();
        const QString staging = stagingFolder();
        QVERIFY(!staging.isEmpty());
        if (QProcess::execute(QStringLiteral("mount"),
                { QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                    QStringLiteral("size=512k,mode=0700"), QStringLiteral("tmpfs"), staging })
            != 0)
            QSKIP("A small file system needs mount, which needs root here.");
        const auto unmount = qScopeGuard([&] {
            QProcess::execute(QStringLiteral("umount"), { QStringLiteral("-l"), staging });
        });
        RawHttpServer server;
        server.answer = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                        "Content-Disposition: attachment; filename=full.bin\r\n"
                        "Content-Length: 2000000\r\nConnection: close\r\n\r\n"
            + QByteArray(2000000, 'f');
        QVERIFY(server.listen());
        frmBrowser window;
        window.show();
        DialogAnswerer answerer;
        answerer.act = saveEveryDownload;
        window.brwWebBrowser()->Navigate(server.base() + QStringLiteral("/full.bin"));
        QTRY_VERIFY_WITH_TIMEOUT(failedState(window).startsWith(QLatin1String("Failed: ")), 60000);
        QTRY_COMPARE_WITH_TIMEOUT(
            QDir(staging).entryList(QDir::Files | QDir::Hidden), QStringList(), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(
            QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList(), 20000);
    }

    void downloadWithoutConsentAndOneThatRunsOnUnseen()
    {
        const QString folder = emptyDownloadFolder();
        RawHttpServer server;
        // Still running when the window closes.
        QVERIFY(serveHeldDownload(server, "\".big file.bin\""));
        const QString address = server.base() + QStringLiteral("/big");
        frmBrowser* window = Forms::get<frmBrowser>();
        QPointer<frmBrowser> browser = window;
        QWebEnginePage* page
            = window->findChild<QWebEngineView*>(QStringLiteral("brwWebBrowser"))->page();
        QStringList questions;
        // Counted after the view has offered each: the view heard of it first.
        int offered = 0;
        QObject counting;
        connect(page->profile(), &QWebEngineProfile::downloadRequested, &counting,
            [&offered, page](QWebEngineDownloadRequest* d) { offered += d->page() == page; });
        QString answer = QStringLiteral("Cancel");
        bool allOffered = false;
        DialogAnswerer answerer;
        answerer.act = [&](QDialog* d) {
            auto* box = qobject_cast<QMessageBox*>(d);
            if (!box)
                return;
            questions << box->text();
            if (box->objectName() == QLatin1String("DownloadQuestion") && questions.size() == 1) {
                // While it is asked, the page's further files are refused without a question.
                for (int i = 0; i < 3; ++i)
                    page->download(QUrl(address), QStringLiteral("more.bin"));
                // Answered only once the view has had all three while it asks.
                allOffered = QTest::qWaitFor([&offered] { return offered == 4; }, 20000);
            }
            for (QAbstractButton* b : box->buttons()) {
                if (b->text().remove(QLatin1Char('&')) == answer) {
                    b->click();
                    return;
                }
            }
        };
        window->brwWebBrowser()->Navigate(address);
        QTRY_COMPARE_WITH_TIMEOUT(questions.size(), 1, 30000);
        // The three came while the question was open, not after its answer.
        QVERIFY(allOffered);
        const QString port = QString::number(QUrl(server.base()).port());
        QCOMPARE(questions.first(),
            QStringLiteral("127.0.0.1:%1 offers \u201cbig file.bin\u201d. Save it in your download "
                           "folder?")
                .arg(port));
        // The three the page asked for while the question was open were refused unasked.
        QTRY_COMPARE_WITH_TIMEOUT(offered, 4, 20000);
        QCOMPARE(questions.size(), 1);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());

        // Saved: the list shows it, Stop leaves it running.
        answer = QStringLiteral("Save");
        window->brwWebBrowser()->Navigate(address);
        QTRY_COMPARE_WITH_TIMEOUT(questions.size(), 2, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(window->downloads()->isVisible(), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(window->downloads()->running().size(), 1, 30000);
        // The name is taken at once, by a partial file only; the engine writes in the program's
        // own folder until the file is whole.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
            QStringList { "big file.bin.part" });
        window->tbToolBar_ButtonClick(window->button(QStringLiteral("Stop")));
        QVERIFY(roundTrip(page));
        QCOMPARE(window->downloads()->running().size(), 1);

        // Closing the window asks first; keeping it keeps the window.
        answer = QStringLiteral("Keep downloading");
        window->close();
        QTRY_COMPARE_WITH_TIMEOUT(questions.size(), 3, 20000);
        QVERIFY(questions.last().contains(QLatin1String("A download is still running")));
        QVERIFY(window->isVisible());
        answer = QStringLiteral("Cancel downloads");
        window->close();
        QTRY_VERIFY_WITH_TIMEOUT(!browser, 20000);
        // Cancelled part-way, it leaves no partial file.
        QTRY_COMPARE_WITH_TIMEOUT(
            QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList(), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(
            QDir(stagingFolder()).entryList(QDir::Files | QDir::Hidden), QStringList(), 20000);
    }

    void cancelInTheListRemovesThePartialFile()
    {
        const QString folder = emptyDownloadFolder();
        RawHttpServer server;
        QVERIFY(serveHeldDownload(server, "part.bin"));
        frmBrowser window;
        window.show();
        DialogAnswerer answerer;
        answerer.act = saveEveryDownload;
        window.brwWebBrowser()->Navigate(server.base() + QStringLiteral("/part"));
        QTRY_COMPARE_WITH_TIMEOUT(window.downloads()->running().size(), 1, 30000);
        auto* state = window.downloads()->findChild<QLabel*>(QStringLiteral("lblState"));
        QTRY_COMPARE_WITH_TIMEOUT(state->text(), QStringLiteral("4 KB received"), 30000);
        QVERIFY2(QDir(folder).entryList(QDir::Files | QDir::Hidden).contains("part.bin.part"),
            qPrintable(QDir(folder).entryList(QDir::Files | QDir::Hidden).join(", ")));
        auto* cancel = window.downloads()->findChild<QPushButton*>(QStringLiteral("cmdCancel"));
        QVERIFY(cancel && cancel->isEnabled());
        cancel->click();
        QTRY_COMPARE_WITH_TIMEOUT(window.downloads()->running().size(), 0, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(
            QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList(), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(
            QDir(stagingFolder()).entryList(QDir::Files | QDir::Hidden), QStringList(), 20000);
        QVERIFY(!cancel->isEnabled());
        QCOMPARE(state->text(), QStringLiteral("Cancelled"));
        QDir(folder).removeRecursively();
    }

    // A page's file chooser locked both windows and opened in the working directory.
    void fileChooserIsModalToItsWindowAndOpensInTheDownloadFolder()
    {
        const QString folder = DownloadTarget::folder();
        QVERIFY(QDir().mkpath(folder));
        WatchedView w;
        QWebEnginePage* page = engineOf(w.view.get())->page();
        QSignalSpy loaded(page, &QWebEnginePage::loadFinished);
        page->setHtml(QStringLiteral("<body style='margin:0'><input type=file "
                                     "style='display:block;width:300px;height:100px'></body>"));
        QVERIFY(loaded.wait(20000));
        bool shown = false;
        Qt::WindowModality modality = Qt::ApplicationModal;
        QString directory;
        QWidget* owner = nullptr;
        DialogAnswerer answerer;
        answerer.act = [&](QDialog* d) {
            auto* chooser = qobject_cast<QFileDialog*>(d);
            if (!chooser)
                return;
            shown = true;
            modality = chooser->windowModality();
            directory = chooser->directory().absolutePath();
            owner = chooser->parentWidget();
            chooser->selectFile(QStringLiteral("upload.txt"));
            static_cast<QDialog*>(chooser)->accept();
        };
        QFile upload(QDir(folder).filePath(QStringLiteral("upload.txt")));
        QVERIFY(upload.open(QIODevice::WriteOnly));
        upload.close();
        // Only a user's click opens it.
        QWidget* input = engineOf(w.view.get())->focusProxy();
        QVERIFY(input);
        QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(50, 50));
        QTRY_VERIFY_WITH_TIMEOUT(shown, 20000);
        QCOMPARE(modality, Qt::WindowModal);
        QCOMPARE(owner, &w.window);
        QCOMPARE(directory, QDir(folder).absolutePath());
        // The chosen file reaches the page. The page answers the last asks as it goes, after
        // this test's own variables.
        const auto chosen = std::make_shared<QString>();
        QTRY_COMPARE_WITH_TIMEOUT(
            (page->runJavaScript(QStringLiteral("document.querySelector('input').files.length "
                                                "? document.querySelector('input').files[0].name "
                                                ": ''"),
                 [chosen](const QVariant& name) { *chosen = name.toString(); }),
                *chosen),
            QStringLiteral("upload.txt"), 20000);
        QFile::remove(upload.fileName());
    }

    // A page offering a file ten times a second put up question after question; one answer now
    // refuses the rest of them, and nothing of them stays.
    void downloadStormIsRefusedAtOnce()
    {
        const QString folder = emptyDownloadFolder();
        const QString staging = stagingFolder();
        RawHttpServer server;
        server.respond = [](const QByteArray& request) -> QByteArray {
            if (request.startsWith("GET /file"))
                return "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                       "Content-Disposition: attachment; filename=storm.bin\r\n"
                       "Content-Length: 5\r\nConnection: close\r\n\r\nstorm";
            // Forty offers, ten a second, then it says it has stopped.
            return "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n\r\n"
                   "<title>Storm</title><script>let n = 0; const storm = setInterval(() => "
                   "{ if (n == 40) { clearInterval(storm); fetch('/stopped'); return; } "
                   "const a = document.createElement('a'); a.href = '/file?' + n++; "
                   "a.download = ''; a.click(); }, 100)</script>";
        };
        QVERIFY(server.listen());
        frmBrowser window;
        window.show();
        int asked = 0;
        DialogAnswerer answerer;
        answerer.act = [&](QDialog* d) {
            auto* box = qobject_cast<QMessageBox*>(d);
            if (!box)
                return;
            ++asked;
            for (QAbstractButton* b : box->buttons()) {
                if (b->text().remove(QLatin1Char('&'))
                    == QLatin1String("Refuse further downloads from this page")) {
                    b->click();
                    return;
                }
            }
            box->button(QMessageBox::Cancel)->click();
        };
        window.brwWebBrowser()->Navigate(server.base() + QStringLiteral("/storm"));
        QTRY_COMPARE_WITH_TIMEOUT(asked, 1, 30000);
        const auto offers = [&server] {
            return std::count_if(server.requestLines.cbegin(), server.requestLines.cend(),
                [](const QByteArray& line) { return line.startsWith("GET /file"); });
        };
        const auto before = offers();
        QTRY_VERIFY_WITH_TIMEOUT(offers() > before + 10, 30000);
        QCOMPARE(asked, 1);
        // Each offer holds a file in the private folder for a moment: it is seen empty only once
        // the storm has stopped and its last offers have been refused.
        const auto stopped = [&server] {
            return int(server.requestLines.count("GET /stopped HTTP/1.1"));
        };
        QTRY_COMPARE_WITH_TIMEOUT(stopped(), 1, 30000);
        QTRY_VERIFY2_WITH_TIMEOUT(QDir(staging).entryList(QDir::Files | QDir::Hidden).isEmpty(),
            qPrintable(QDir(staging).entryList(QDir::Files | QDir::Hidden).join(u' ')), 20000);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(asked, 1);
        // The user's own next page may offer again; the window stays until that storm is over.
        window.brwWebBrowser()->Navigate(server.base() + QStringLiteral("/storm"));
        QTRY_COMPARE_WITH_TIMEOUT(asked, 2, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(stopped(), 2, 30000);
        QTRY_VERIFY2_WITH_TIMEOUT(QDir(staging).entryList(QDir::Files | QDir::Hidden).isEmpty(),
            qPrintable(QDir(staging).entryList(QDir::Files | QDir::Hidden).join(u' ')), 20000);
    }

    void oddNamesAreSavedSensibly_data()
    {
        QTest::addColumn<QByteArray>("disposition");
        QTest::addColumn<QString>("saved");
        // Nothing is left of the name: the rule's own name, not the engine's folder's.
        QTest::newRow("parent folder") << QByteArray("attachment; filename=\"..\"") << "download";
        QTest::newRow("combining grapheme joiner")
            << QByteArray("attachment; filename*=UTF-8''in%CD%8Fvoice.pdf") << "invoice.pdf";
    }

    // A file named ".." was saved as "rungsmith (1)", and an invisible mark survived in a name.
    void oddNamesAreSavedSensibly()
    {
        QFETCH(QByteArray, disposition);
        QFETCH(QString, saved);
        const QString folder = emptyDownloadFolder();
        RawHttpServer server;
        server.answer = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                        "Content-Disposition: "
            + disposition + "\r\nContent-Length: 4\r\nConnection: close\r\n\r\nodd!";
        QVERIFY(server.listen());
        frmBrowser window;
        window.show();
        DialogAnswerer answerer;
        answerer.act = saveEveryDownload;
        window.brwWebBrowser()->Navigate(server.base() + QStringLiteral("/files/report.bin"));
        QTRY_COMPARE_WITH_TIMEOUT(
            QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList { saved }, 30000);
    }

    // A page moving its address ten times a second rewrote the address box while the user typed
    // in it; what the user types stays, and is where Enter goes.
    void locationLoopLeavesTheTypedAddress()
    {
        RawHttpServer server;
        server.respond = [](const QByteArray& request) -> QByteArray {
            if (request.startsWith("GET /typed"))
                return "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n\r\n"
                       "<title>Typed</title>typed";
            return "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n\r\n"
                   "<title>Loop</title><script>let n = 0; const loop = setInterval(() => "
                   "{ location.hash = n++; }, 100)</script>";
        };
        QVERIFY(server.listen());
        frmBrowser window;
        window.show();
        window.brwWebBrowser()->Navigate(server.base() + QStringLiteral("/loop"));
        QLineEdit* edit = window.cboAddress->lineEdit();
        QTRY_VERIFY_WITH_TIMEOUT(edit->text().endsWith(QLatin1String("#3")), 30000);
        edit->selectAll();
        const QString typed = server.base() + QStringLiteral("/typed");
        for (const QChar c : typed) {
            QTest::keyClicks(edit, QString(c));
            QTest::qWait(20);
        }
        QTest::qWait(500);
        QCOMPARE(edit->text(), typed);
        QVERIFY(window.cboAddress->itemText(0).contains(QLatin1Char('#')));
        // The engine drops a typed load that the page's own address change overtakes; what is
        // checked here is the box, so the page's loop ends before Enter.
        bool stopped = false;
        engineOf(window.brwWebBrowser())
            ->page()
            ->runJavaScript(QStringLiteral("clearInterval(loop); true"),
                [&stopped](const QVariant& done) { stopped = done.toBool(); });
        QTRY_VERIFY_WITH_TIMEOUT(stopped, 30000);
        QCOMPARE(edit->text(), typed);
        QTest::keyClick(edit, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(window.windowTitle(), QStringLiteral("Typed"), 30000);
        QVERIFY(server.requestLines.contains("GET /typed HTTP/1.1"));
    }

    void typedAddressesThatAreNoPlace_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a script") << "javascript:document.title='ran';void 0"
                                  << "Page";
        QTest::newRow("a script, upper case") << "JavaScript:document.title='ran'"
                                              << "Page";
        // A page of the computer's own, as one dropped on the window.
        QTest::newRow("a local page that is not there") << "file:///nowhere/dropped.html"
                                                        << "dropped.html: the file was not found";
    }

    // A script typed as an address ran in the page and left the title "Working..." for good; a
    // local page that could not be read was said to have lost its connection.
    void typedAddressesThatAreNoPlace()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        RawHttpServer server;
        server.answer = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n\r\n"
                        "<title>Page</title>page";
        QVERIFY(server.listen());
        frmBrowser window;
        window.show();
        window.brwWebBrowser()->Navigate(server.base() + QStringLiteral("/page"));
        QTRY_COMPARE_WITH_TIMEOUT(window.windowTitle(), QStringLiteral("Page"), 30000);
        window.cboAddress->setEditText(typed);
        QTest::keyClick(window.cboAddress->lineEdit(), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(window.windowTitle(), shown, 30000);
        QTest::qWait(1000);
        QCOMPARE(window.windowTitle(), shown);
        QVERIFY(!window.brwWebBrowser()->Busy());
        if (shown == QLatin1String("Page"))
            QCOMPARE(engineOf(window.brwWebBrowser())->page()->title(), QStringLiteral("Page"));
    }

    // File, Exit while a page's file chooser was open deleted the page from inside its own wait.
    // The program now ends as at any File, Exit, the chooser counting as Cancel.
    void exitWhileTheFileChooserIsOpen()
    {
        RawHttpServer server;
        server.answer = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n\r\n"
                        "<title>Upload</title><body style='margin:0'><input type=file "
                        "style='display:block;width:300px;height:100px'></body>";
        QVERIFY(server.listen());
        QPointer<frmMain> main = Forms::instance<frmMain>();
        main->show();
        frmBrowser::Open(server.base() + QStringLiteral("/upload"));
        QPointer<frmBrowser> browser = Forms::existing<frmBrowser>();
        QVERIFY(browser);
        QTRY_COMPARE_WITH_TIMEOUT(browser->windowTitle(), QStringLiteral("Upload"), 30000);
        QPointer<QFileDialog> chooser;
        bool exited = false;
        DialogAnswerer answerer;
        answerer.act = [&](QDialog* d) {
            chooser = qobject_cast<QFileDialog*>(d);
            if (!chooser || exited)
                return;
            exited = true;
            main->menuEntry(QStringLiteral("mnuFileExit"))->trigger();
        };
        QWidget* input = engineOf(browser->brwWebBrowser())->focusProxy();
        QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(50, 50));
        QTRY_VERIFY_WITH_TIMEOUT(exited, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!browser, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!chooser || !chooser->isVisible(), 30000);
        QVERIFY(!main || !main->isVisible());
        // The engine goes on working after the page went.
        WatchedView after;
        after.view->Navigate(server.base() + QStringLiteral("/again"));
        QVERIFY(after.waitForEnd(1));
        closeEverything(main.data());
    }

    void browserWindowSharesTheOffTheRecordProfile()
    {
        frmBrowser window;
        auto* view = window.findChild<QWebEngineView*>(QStringLiteral("brwWebBrowser"));
        QVERIFY(view);
        WatchedView other;
        QVERIFY(view->page()->profile()->isOffTheRecord());
        QCOMPARE(view->page()->profile(), engineOf(other.view.get())->page()->profile());
    }

    // A file's address typed into the browser window over another site's page: the question
    // named the page's site, not the file's.
    void typedFileAddressNamesTheFilesHost()
    {
        RawHttpServer pages;
        pages.answer = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n\r\n"
                       "<title>Other site</title>here";
        QVERIFY(pages.listen());
        RawHttpServer files;
        files.answer = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                       "Content-Disposition: attachment; filename=typed.bin\r\n"
                       "Content-Length: 5\r\nConnection: close\r\n\r\ntyped";
        QVERIFY(files.listen());
        frmBrowser window;
        window.show();
        QStringList asked;
        DialogAnswerer answerer;
        answerer.act = [&](QDialog* d) {
            if (auto* box = qobject_cast<QMessageBox*>(d)) {
                asked << box->text();
                box->button(QMessageBox::Cancel)->click();
            }
        };
        window.brwWebBrowser()->Navigate(pages.base() + QStringLiteral("/"));
        QTRY_COMPARE_WITH_TIMEOUT(
            window.brwWebBrowser()->LocationName(), QStringLiteral("Other site"), 30000);
        window.cboAddress->setEditText(files.base() + QStringLiteral("/typed.bin"));
        QTest::keyClick(window.cboAddress->lineEdit(), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(asked.size(), 1, 30000);
        QCOMPARE(asked.first(),
            QStringLiteral("%1 offers \u201ctyped.bin\u201d. Save it in your download folder?")
                .arg(QUrl(files.base()).authority()));
    }

    void unstagedDownloadIsTold_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::newRow("read-only cache") << "read-only";
        QTest::newRow("a file in the cache folder's place") << "file";
    }

    // The private folder could not be made (the cache read-only, left owned by root after a run
    // under sudo, or no folder at all): the file was dropped without a question, a row or a word.
    void unstagedDownloadIsTold()
    {
        QFETCH(QString, cause);
        if (cause == QLatin1String("read-only") && ::geteuid() == 0)
            QSKIP("root writes any folder.");
        const QString staging = stagingFolder();
        const QString cache = QFileInfo(staging).absolutePath();
        const QString aside = cache + QStringLiteral(".aside");
        QVERIFY(QDir(staging).removeRecursively());
        if (cause == QLatin1String("read-only")) {
            QVERIFY(QFile::setPermissions(cache, QFile::ReadOwner | QFile::ExeOwner));
        } else {
            QVERIFY(QDir().rename(cache, aside));
            QFile file(cache);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        const auto writable = [&] {
            if (QFileInfo(cache).isFile()) {
                QFile::remove(cache);
                QDir().rename(aside, cache);
            }
            return QFile::setPermissions(
                cache, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        };
        auto restore = qScopeGuard(writable);
        RawHttpServer server;
        server.answer = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                        "Content-Disposition: attachment; filename=results.txt\r\n"
                        "Content-Length: 5\r\nConnection: close\r\n\r\nfiles";
        QVERIFY(server.listen());
        frmBrowser window;
        window.show();
        int asked = 0;
        DialogAnswerer answerer;
        answerer.act = [&](QDialog* d) {
            if (auto* box = qobject_cast<QMessageBox*>(d)) {
                ++asked;
                box->button(QMessageBox::Cancel)->click();
            }
        };
        window.brwWebBrowser()->Navigate(server.base() + QStringLiteral("/results.txt"));
        const QString told = QStringLiteral("results.txt cannot be saved: %1 cannot be written")
                                 .arg(QDir::toNativeSeparators(cache));
        QTRY_COMPARE_WITH_TIMEOUT(failedState(window), told, 30000);
        // The window's title is what is read out.
        QCOMPARE(window.windowTitle(), told);
        QCOMPARE(asked, 0);
        // Writable again, the next file is staged and asked about.
        restore.dismiss();
        QVERIFY(writable());
        window.brwWebBrowser()->Navigate(server.base() + QStringLiteral("/results.txt"));
        QTRY_COMPARE_WITH_TIMEOUT(asked, 1, 30000);
        QVERIFY(QFileInfo(stagingFolder()).isDir());
    }
};

QTEST_MAIN(tst_WebBrowserView)
#include "tst_webbrowserview.moc"
