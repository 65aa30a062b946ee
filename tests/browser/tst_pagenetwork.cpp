// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "DialogAnswerer.h"
#include "LeagueFixture.h"
#include "LoadedView.h"
#include "NetworkParts.h"
#include "RawHttpServer.h"
#include "TlsLeagues.h"

#include "base/BrowserView.h"
#include "base/NetworkProxy.h"
#include "base/PageAddresses.h"
#include "browser/frmBrowser.h"

#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {
const QString Password = QStringLiteral("wonderland");

QWebEngineView* engineOf(QWidget* area)
{
    return area->findChild<QWebEngineView*>();
}

// What a view shows of its page: the engine's text of the page, or the failure in its stead.
QString shownText(QWidget* area)
{
    if (auto* failure = area->findChild<QLabel*>(QStringLiteral("lblPageFailure"));
        failure && failure->isVisible())
        return failure->text();
    QString text;
    bool done = false;
    engineOf(area)->page()->toPlainText([&](const QString& t) {
        text = t;
        done = true;
    });
    // A page that never gives its text fails the test, never reads as an empty page.
    if (!QTest::qWaitFor([&done] { return done; }, 10000))
        QTest::qFail("the page gave no text in time", __FILE__, __LINE__);
    return text;
}
} // namespace

// Pages over the network the sign-in uses: the same proxy, with the name and password it was
// given, and the same trust; a page that fails names only its host and port.
class tst_PageNetwork : public QObject
{
    Q_OBJECT

    LeagueFixture m_league;
    TlsLeagues m_tls;
    // Its own error pages show the address whole, query and all.
    NetworkParts::Squid m_proxy;
    NetworkParts::OpenSslServer m_noSan;

    static void useCgiSite(const QString& base)
    {
        Sites sites = Sites::current();
        sites.CgiSite = base;
        Sites::setCurrent(sites);
    }

private slots:
    void initTestCase()
    {
        QByteArray error;
        QVERIFY2(m_tls.start(&error), error.constData());
        QVERIFY(m_league.start());
        // Only 127.0.0.2 goes through the proxy, which wants a name and password; the engine
        // takes its switches once, with the first view.
        QVERIFY(m_proxy.start(QStringLiteral("rungs"), QStringLiteral("s3cret"), false));
        QVERIFY(m_noSan.start(m_tls.certificates.noSanCert(), m_tls.certificates.noSanKey()));
        QProcessEnvironment environment;
        environment.insert(
            QStringLiteral("http_proxy"), QStringLiteral("http://") + m_proxy.address());
        environment.insert(QStringLiteral("NO_PROXY"), QStringLiteral("127.0.0.1"));
        NetworkProxy::setCurrent(NetworkProxy::fromEnvironment(environment));
    }

    // A page's proxy question names the proxy as the sign-in does, host and port; after Cancel,
    // the rest of the page's load (such as the error page's icon) asks nothing more.
    void proxyQuestionNamesThePortAndIsAskedOnce()
    {
        NetworkProxy::forgetGiven();
        RawHttpServer other;
        other.answer = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
        QVERIFY(other.listen(QHostAddress(QStringLiteral("127.0.0.2"))));
        QStringList asked;
        DialogAnswerer answerer;
        answerer.act = [&asked](QDialog* d) {
            asked << d->windowTitle();
            d->reject();
        };
        LoadedView loaded;
        QVERIFY(loaded.load(other.base() + QStringLiteral("/asked")));
        // Time for a second question to come, had it been going to.
        QTest::qWait(2000);
        QCOMPARE(
            asked, QStringList { QStringLiteral("Sign in to the proxy ") + m_proxy.address() });
    }

    // Edit Account carries the password in its address; where it fails, neither the view, the
    // page nor any title shows more than the host, the port and the reason.
    void failedPagesNameOnlyTheSite_data()
    {
        QTest::addColumn<bool>("browserWindow");
        QTest::addColumn<QString>("cgi");
        QTest::addColumn<QString>("reason");
        for (bool window : { false, true }) {
            const char* where = window ? "browser window, " : "main window's view, ";
            QTest::newRow(qPrintable(QString::fromLatin1(where) + "refused"))
                << window << "refused" << QStringLiteral("the connection was refused");
            QTest::newRow(qPrintable(QString::fromLatin1(where) + "self-signed"))
                << window << "self-signed" << QStringLiteral("its certificate is not trusted");
            QTest::newRow(qPrintable(QString::fromLatin1(where) + "HTTP error without a body"))
                << window << "503" << QStringLiteral("it answered HTTP 503");
            QTest::newRow(qPrintable(QString::fromLatin1(where) + "https sent on to plain http"))
                << window << "https-to-http"
                << QStringLiteral("it sent the address on to plain http, which was refused");
            QTest::newRow(qPrintable(QString::fromLatin1(where) + "no subject alternative name"))
                << window << "no-san" << QStringLiteral("its certificate is not trusted");
            QTest::newRow(qPrintable(QString::fromLatin1(where) + "squid's own page, league down"))
                << window << "squid-down"
                << QStringLiteral("the proxy did not reach it (HTTP 503)");
        }
    }

    void failedPagesNameOnlyTheSite()
    {
        QFETCH(bool, browserWindow);
        QFETCH(QString, cgi);
        QFETCH(QString, reason);
        RawHttpServer busy;
        busy.answer = "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\n\r\n";
        QVERIFY(busy.listen());
        // Sends every request on to the same address over plain http.
        RawHttpServer plain;
        plain.answer = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
        QVERIFY(plain.listen());
        RawHttpServer downgrade;
        downgrade.respond = [&plain](const QByteArray& request) {
            return "HTTP/1.1 302 Found\r\nContent-Length: 0\r\nLocation: " + plain.base().toUtf8()
                + request.split(' ').value(1) + "\r\n\r\n";
        };
        QVERIFY(
            downgrade.listenTls(m_tls.certificates.signedCert(), m_tls.certificates.signedKey()));
        QString base = QStringLiteral("http://127.0.0.1:%1").arg(NetworkParts::freePort());
        if (cgi == QLatin1String("self-signed"))
            base = QString::fromStdString(m_tls.selfSigned.site(league::Role::Cgi));
        else if (cgi == QLatin1String("503"))
            base = busy.base();
        else if (cgi == QLatin1String("https-to-http"))
            base = downgrade.base();
        else if (cgi == QLatin1String("no-san"))
            base = m_noSan.base();
        else if (cgi == QLatin1String("squid-down"))
            base = QStringLiteral("http://127.0.0.2:%1").arg(NetworkParts::freePort());
        // The proxy knows the program from the sign-in.
        NetworkProxy::remember(m_proxy.address(),
            NetworkProxy::Login { QStringLiteral("rungs"), QStringLiteral("s3cret") });
        useCgiSite(base);
        const QString site = base.section(QLatin1String("://"), 1);
        const QString address
            = EditAccountUrl(QStringLiteral("demo"), QStringLiteral("alice"), Password);
        QVERIFY(address.contains(QLatin1String("pass=") + Password));

        std::unique_ptr<frmBrowser> window;
        QWidget holder;
        std::unique_ptr<BrowserView> view;
        QWidget* shown = nullptr;
        BrowserView* used = nullptr;
        if (browserWindow) {
            window = std::make_unique<frmBrowser>();
            window->show();
            used = window->brwWebBrowser();
            shown = window.get();
        } else {
            holder.resize(500, 400);
            view = BrowserView::create(&holder);
            view->widget()->resize(500, 400);
            holder.show();
            used = view.get();
            shown = &holder;
        }
        bool ended = false;
        const auto previous = used->DownloadComplete;
        used->DownloadComplete = [&] {
            if (previous)
                previous();
            ended = true;
        };
        used->Navigate(address);
        QTRY_VERIFY_WITH_TIMEOUT(ended, 30000);
        const QString expected
            = QStringLiteral("The page at %1 cannot be shown: %2.").arg(site, reason);
        QTRY_COMPARE_WITH_TIMEOUT(shownText(shown), expected, 10000);
        QCOMPARE(used->LocationName(), site + QStringLiteral(": ") + reason);
        // What the windows show; the engine's own title of the hidden page is the address.
        const QStringList titles { shown->windowTitle(), used->LocationName() };
        QVERIFY(!engineOf(shown)->isVisible());
        for (const QString& seen : titles + QStringList { shownText(shown) }) {
            QVERIFY2(!seen.contains(Password) && !seen.contains(QLatin1String("pass=")),
                qPrintable(seen.left(40)));
        }
        if (browserWindow)
            QCOMPARE(window->windowTitle(), site + QStringLiteral(": ") + reason);
        // Nothing was sent in the clear.
        QVERIFY(plain.requestLines.isEmpty());

        // The next page that loads takes the place of the failure.
        ended = false;
        used->Navigate(QString::fromStdString(m_league.league.site(league::Role::Main))
            + QStringLiteral("/demo/fr_title.php?l=demo"));
        QTRY_VERIFY_WITH_TIMEOUT(ended, 30000);
        QVERIFY(!shown->findChild<QLabel*>(QStringLiteral("lblPageFailure"))->isVisible());
        QVERIFY(engineOf(shown)->isVisible());
    }

    // A view closed while it still asks a failed page for its text: the closing page answers
    // with nothing, which must not be taken as an empty page to stand in for.
    void aViewClosedOverAFailedPageShowsNothing()
    {
        RawHttpServer gone;
        gone.answer = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n";
        QVERIFY(gone.listen());
        QWidget holder;
        holder.resize(400, 300);
        std::unique_ptr<BrowserView> view = BrowserView::create(&holder);
        view->widget()->resize(400, 300);
        holder.show();
        bool failed = false;
        QObject::connect(engineOf(view->widget())->page(), &QWebEnginePage::loadingChanged,
            &holder, [&](const QWebEngineLoadingInfo& loading) {
                if (loading.status() != QWebEngineLoadingInfo::LoadFailedStatus || failed)
                    return;
                failed = true;
                // Closed before the renderer can answer the question the failure asked.
                QTimer::singleShot(0, &holder, [&view] { view.reset(); });
            });
        view->Navigate(gone.base() + QStringLiteral("/gone"));
        QTRY_VERIFY_WITH_TIMEOUT(failed && !view, 30000);
        QVERIFY(!holder.findChild<QLabel*>(QStringLiteral("lblPageFailure")));
    }

    // A certificate the store trusts is trusted by the pages as by the sign-in.
    void trustedHttpsPageLoads()
    {
        LoadedView loaded;
        const QString address = QString::fromStdString(m_tls.trusted.site(league::Role::Main))
            + QStringLiteral("/demo/fr_title.php?l=demo");
        QVERIFY(loaded.load(address));
        QCOMPARE(loaded.failure(), QString());
        QTRY_VERIFY_WITH_TIMEOUT(!shownText(&loaded.holder).isEmpty(), 10000);
        QCOMPARE(loaded.view->LocationURL(), address);
    }

    // The proxy's name and password given to the sign-in are used by the pages, without asking.
    void pagesUseTheProxyLoginOfTheSignIn()
    {
        RawHttpServer other;
        const QByteArray page = "<html><head><title>Through</title></head><body>ok</body></html>";
        other.answer = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: "
            + QByteArray::number(page.size()) + "\r\n\r\n" + page;
        QVERIFY(other.listen(QHostAddress(QStringLiteral("127.0.0.2"))));
        NetworkProxy::remember(m_proxy.address(),
            NetworkProxy::Login { QStringLiteral("rungs"), QStringLiteral("s3cret") });
        int asked = 0;
        DialogAnswerer answerer;
        answerer.act = [&asked](QDialog* d) {
            ++asked;
            d->reject();
        };
        LoadedView loaded;
        QVERIFY(loaded.load(other.base() + QStringLiteral("/through")));
        QTRY_COMPARE_WITH_TIMEOUT(loaded.view->LocationName(), QStringLiteral("Through"), 10000);
        QCOMPARE(asked, 0);
        // squid names itself on the way.
        QVERIFY2(other.lastRequest.toLower().contains("via:"), other.lastRequest.constData());
        NetworkProxy::forgetGiven();
    }
};

QTEST_MAIN(tst_PageNetwork)
#include "tst_pagenetwork.moc"
