// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "LoadedView.h"
#include "NetworkParts.h"
#include "RawHttpServer.h"

#include "base/NetworkProxy.h"

#include <QTest>

// A SOCKS proxy that wants a name and password: the sign-in gets through it, the web engine
// cannot, and a page that fails says why instead of "the connection broke off". The engine takes
// its proxy once, so this is a class of its own.
class tst_PageSocks : public QObject
{
    Q_OBJECT

    NetworkParts::Socks m_socks;

private slots:
    void initTestCase()
    {
        QVERIFY(m_socks.start(QStringLiteral("rungs"), QStringLiteral("s3cret")));
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("all_proxy"),
            QStringLiteral("socks5://rungs:s3cret@") + m_socks.address());
        NetworkProxy::setCurrent(NetworkProxy::fromEnvironment(environment));
    }

    void pageFailureNamesTheProxy()
    {
        RawHttpServer server;
        server.answer = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
        QVERIFY(server.listen());
        LoadedView page;
        QVERIFY(page.load(server.base() + QStringLiteral("/page")));
        const QString failure = page.failure();
        QCOMPARE(failure,
            QStringLiteral("The page at %1 cannot be shown: the SOCKS proxy %2 wants a name and "
                           "password, which pages cannot give it.")
                .arg(server.base().section(QLatin1String("://"), 1), m_socks.address()));
        QVERIFY(!failure.contains(QLatin1String("s3cret")));
    }
};

QTEST_MAIN(tst_PageSocks)
#include "tst_pagesocks.moc"
