// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "LoadedView.h"
#include "RawHttpServer.h"
#include "TlsLeagues.h"

#include "base/NetworkProxy.h"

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
        LoadedView page;
        QVERIFY(page.load(server.base() + QStringLiteral("/page?pass=wonderland")));
        QCOMPARE(page.failure(),
            QStringLiteral("The page at %1 cannot be shown: the proxy setting all_proxy cannot be "
                           "used.")
                .arg(server.base().section(QLatin1String("://"), 1)));
        QVERIFY(server.requestLines.isEmpty());
    }
};

QTEST_MAIN(tst_PageProxySetting)
#include "tst_pageproxysetting.moc"
