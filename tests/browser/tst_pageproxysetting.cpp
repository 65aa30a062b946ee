// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "RawHttpServer.h"
#include "TlsLeagues.h"

#include "base/BrowserView.h"
#include "base/NetworkProxy.h"

#include <QLabel>
#include <QTest>

// A proxy variable the program cannot use: pages are never fetched around it, and the failure
// names the variable, never its value. The engine takes its proxy once, so this is a class of
// its own.
class tst_PageProxySetting : public QObject
{
    Q_OBJECT

    TlsLeagues m_tls;

private slots:
    void initTestCase()
    {
        QByteArray error;
        QVERIFY2(m_tls.start(&error), error.constData());
        QProcessEnvironment environment;
        environment.insert(
            QStringLiteral("all_proxy"), QStringLiteral("socks4://rungs:s3cret@127.0.0.1:1080"));
        NetworkProxy::setCurrent(NetworkProxy::fromEnvironment(environment));
    }

    void pagesNeverGoAround_data()
    {
        QTest::addColumn<bool>("secure");
        QTest::newRow("http") << false;
        QTest::newRow("https") << true;
    }
    void pagesNeverGoAround()
    {
        QFETCH(bool, secure);
        RawHttpServer server;
        server.answer = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
        QVERIFY(secure
                ? server.listenTls(m_tls.certificates.signedCert(), m_tls.certificates.signedKey())
                : server.listen());
        QWidget holder;
        std::unique_ptr<BrowserView> view = BrowserView::create(&holder);
        holder.show();
        bool ended = false;
        view->DownloadComplete = [&] {
            ended = true;
        };
        view->Navigate(server.base() + QStringLiteral("/page?pass=wonderland"));
        QTRY_VERIFY_WITH_TIMEOUT(ended, 30000);
        const auto* failure = holder.findChild<QLabel*>(QStringLiteral("lblPageFailure"));
        QVERIFY(failure && failure->isVisible());
        QCOMPARE(failure->text(),
            QStringLiteral("The page at %1 cannot be shown: the proxy setting all_proxy cannot be "
                           "used.")
                .arg(server.base().section(QLatin1String("://"), 1)));
        QVERIFY(server.requestLines.isEmpty());
    }
};

QTEST_MAIN(tst_PageProxySetting)
#include "tst_pageproxysetting.moc"
