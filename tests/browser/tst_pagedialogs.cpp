// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "DialogAnswerer.h"
#include "LeagueFixture.h"
#include "RawHttpServer.h"

#include "base/BrowserView.h"
#include "base/PageAddresses.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {
QByteArray page(const QByteArray& body)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: "
        + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

// A window with a real view.
struct PageWindow
{
    QPointer<QWidget> window = new QWidget;
    std::unique_ptr<BrowserView> view;

    PageWindow()
    {
        window->resize(400, 300);
        view = BrowserView::create(window);
        view->widget()->resize(400, 300);
        window->show();
    }
    ~PageWindow()
    {
        view.reset();
        delete window;
    }
};

void press(QDialog* dialog, QDialogButtonBox::StandardButton which)
{
    dialog->findChild<QDialogButtonBox*>()->button(which)->click();
}
} // namespace

// Pages are not trusted: their dialogs and their requests for a password.
class tst_PageDialogs : public QObject
{
    Q_OBJECT

    LeagueFixture m_league;

private slots:
    void initTestCase() { QVERIFY(m_league.start()); }

    // A page's confirm loop blocked every window: now only its own window waits on it, closes by
    // its close box, and the other window's page, asked for meanwhile, arrives once it has.
    void aConfirmLoopLockedEveryWindow()
    {
        RawHttpServer server;
        server.answer = page("<script>while (true) confirm('stay?')</script>");
        QVERIFY(server.listen());
        const QString address
            = server.base() + "/user_show.cgi?ladd=demo&name=alice&pass=wonderland";
        auto looping = std::make_unique<PageWindow>();
        PageWindow other;
        QStringList titles;
        bool otherWindowFree = false;
        DialogAnswerer answerer;
        answerer.act = [&](QDialog* d) {
            titles << d->windowTitle();
            if (titles.size() > 1) {
                press(d, QDialogButtonBox::Ok);
                return;
            }
            // Only the dialog's own window waits on it.
            otherWindowFree = !QApplication::activeModalWidget() && other.window->isEnabled()
                && other.view->widget()->isEnabled() && !d->isModal();
            m_league.league.clearRequests();
            other.view->Navigate(MakerHomeUrl());
            // The close box of the loop's window closes it, and the dialog with it.
            looping->window->close();
        };
        looping->view->Navigate(address);
        QTRY_VERIFY_WITH_TIMEOUT(!titles.isEmpty() && !looping->window->isVisible(), 30000);
        QVERIFY(otherWindowFree);
        QTRY_VERIFY_WITH_TIMEOUT(looping->window->findChildren<QDialog*>().isEmpty()
                || !looping->window->findChild<QDialog*>()->isVisible(),
            20000);
        QTRY_VERIFY_WITH_TIMEOUT(
            m_league.requests().contains(QStringLiteral("MakerSite GET /")), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(
            other.view->LocationName(), QStringLiteral("Rungsmith Maker"), 30000);
        looping.reset();
        // The dialog names the page's host and port, never its path or query.
        const QString port = QString::number(QUrl(server.base()).port());
        QCOMPARE(titles.first(), QStringLiteral("127.0.0.1:%1 says").arg(port));
        for (const QString& t : std::as_const(titles))
            QVERIFY(!t.contains(QLatin1String("wonderland")));
    }

    void silencedPageGetsPastItsDialogLoop()
    {
        RawHttpServer server;
        server.respond = [](const QByteArray& request) {
            return request.startsWith("GET /past")
                ? page("past")
                : page("<script>for (let i = 0; i < 1000; ++i) alert(i); "
                       "for (;;) if (!confirm('again?')) break; "
                       "fetch('/past?' + prompt('name?', 'x'))</script>");
        };
        QVERIFY(server.listen());
        PageWindow w;
        QStringList seen;
        DialogAnswerer answerer;
        answerer.act = [&](QDialog* d) {
            auto* silence = d->findChild<QCheckBox*>();
            seen << (silence ? "box" : "no box");
            // The first dialog has no box; from the second on, ticking it ends the page's dialogs.
            if (silence)
                silence->setChecked(true);
            press(d, QDialogButtonBox::Ok);
        };
        w.view->Navigate(server.base() + "/");
        // Answered at once: alert dismissed, confirm false, prompt empty.
        QTRY_VERIFY2_WITH_TIMEOUT(server.requestLines.contains("GET /past? HTTP/1.1"),
            server.requestLines.join(", ").constData(), 30000);
        QCOMPARE(seen, (QStringList { "no box", "box" }));

        // Another page may show dialogs again.
        seen.clear();
        server.requestLines.clear();
        w.view->Navigate(server.base() + "/again");
        QTRY_VERIFY_WITH_TIMEOUT(server.requestLines.contains("GET /past? HTTP/1.1"), 30000);
        QCOMPARE(seen, (QStringList { "no box", "box" }));
    }

    void sitePasswordWasNeverAskedFor()
    {
        RawHttpServer server;
        const QByteArray right = "Basic " + QByteArray("alice:wonderland").toBase64();
        int answers = 0;
        server.respond = [&](const QByteArray& request) -> QByteArray {
            // Another realm for another folder, so the engine has no name and password for it.
            const bool other = request.startsWith("GET /other");
            if (!other && request.contains("Authorization: " + right + "\r\n"))
                return page("<title>Inside</title>welcome");
            const QByteArray body = "<title>Refused</title>no entry here";
            return "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\""
                + QByteArray(other ? "Other" : "League vault")
                + "\"\r\n"
                  "Content-Type: text/html\r\nContent-Length: "
                + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
        };
        QVERIFY(server.listen());
        const QString port = QString::number(QUrl(server.base()).port());
        PageWindow w;
        QStringList seen;
        QList<QPair<QString, QString>> typed = { { "alice", "wrong" }, { "alice", "wonderland" } };
        DialogAnswerer answerer;
        answerer.act = [&](QDialog* d) {
            ++answers;
            auto* user = d->findChild<QLineEdit*>(QStringLiteral("txtUser"));
            auto* password = d->findChild<QLineEdit*>(QStringLiteral("txtPassword"));
            const QStringList labels = [d] {
                QStringList l;
                for (QLabel* label : d->findChildren<QLabel*>())
                    l << label->text();
                return l;
            }();
            // The dialog takes the focus as it is shown, which a slow build may see late.
            (void)QTest::qWaitFor([user] { return QApplication::focusWidget() == user; }, 5000);
            seen << d->windowTitle() + " | " + labels.join(" | ")
                    + (QApplication::focusWidget() == user ? " | focus in name" : "");
            if (typed.isEmpty()) {
                press(d, QDialogButtonBox::Cancel);
                return;
            }
            const auto next = typed.takeFirst();
            user->setText(next.first);
            password->setText(next.second);
            // Enter is OK.
            QTest::keyClick(password, Qt::Key_Return);
        };
        w.view->Navigate(server.base() + "/vault/index.html?pass=secret");
        QTRY_COMPARE_WITH_TIMEOUT(w.view->LocationName(), QStringLiteral("Inside"), 30000);
        QCOMPARE(answers, 2);
        // One request with no password, then one per answer.
        const auto pageRequests = [&server] {
            QList<QByteArray> lines = server.requestLines;
            lines.removeIf([](const QByteArray& l) { return l.startsWith("GET /favicon.ico"); });
            return lines;
        };
        QVERIFY2(pageRequests().size() == 3, server.requestLines.join(", ").constData());
        QCOMPARE(seen.size(), 2);
        const QString intro
            = QStringLiteral("Sign in to 127.0.0.1:%1 | 127.0.0.1:%1 asks for a name "
                             "and password.\nThe site says: \u201cLeague vault\u201d")
                  .arg(port);
        QCOMPARE(seen.at(0).section(" | ", 0, 1), intro);
        QVERIFY2(seen.at(0).endsWith("focus in name"), qPrintable(seen.at(0)));
        QVERIFY(!seen.at(0).contains("not accepted"));
        QVERIFY2(seen.at(1).contains("That name and password were not accepted"),
            qPrintable(seen.at(1)));
        for (const QString& s : std::as_const(seen))
            QVERIFY(!s.contains("vault/index") && !s.contains("secret"));

        // Cancel shows the server's own page.
        server.requestLines.clear();
        answers = 0;
        PageWindow fresh;
        fresh.view->Navigate(server.base() + "/other/");
        QTRY_COMPARE_WITH_TIMEOUT(fresh.view->LocationName(), QStringLiteral("Refused"), 30000);
        QCOMPARE(answers, 1);
        QVERIFY2(pageRequests().size() == 1, server.requestLines.join(", ").constData());
    }
};

QTEST_MAIN(tst_PageDialogs)
#include "tst_pagedialogs.moc"
