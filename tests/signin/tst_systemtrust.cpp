// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "RawHttpServer.h"
#include "TlsLeagues.h"

#include "base/PageAddresses.h"
#include "base/Sites.h"
#include "base/SystemTrust.h"
#include "signin/LoginReply.h"
#include "signin/Module2.h"

#include <QDir>
#include <QFile>
#include <QTest>

// SSL_CERT_FILE and SSL_CERT_DIR are read only when an https address is first fetched, once for
// the run, and not at all when they name the system's store itself.
class tst_SystemTrust : public QObject
{
    Q_OBJECT

    TlsLeagues m_tls;

private slots:
    void initTestCase()
    {
        QByteArray error;
        // Points SSL_CERT_FILE at the test's own authority.
        QVERIFY2(m_tls.start(&error), error.constData());
    }

    void placesOfTheSystemStoreAddNothing_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("dir");
        QTest::addColumn<int>("added");
        QTest::newRow("the system's bundle and folder")
            << QByteArray("/etc/ssl/certs/ca-certificates.crt") << QByteArray("/etc/ssl/certs")
            << 0;
        QTest::newRow("the folder twice, once by a trailing slash")
            << QByteArray() << QByteArray("/tmp:/tmp/") << 1;
        QTest::newRow("a place that is not there")
            << QByteArray("/nonexistent/ca.pem") << QByteArray() << 0;
    }
    void placesOfTheSystemStoreAddNothing()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, dir);
        QFETCH(int, added);
        const QByteArray ownFile = qgetenv("SSL_CERT_FILE");
        qputenv("SSL_CERT_FILE", file);
        qputenv("SSL_CERT_DIR", dir);
        QCOMPARE(SystemTrust::addedPlaces().size(), added);
        qputenv("SSL_CERT_FILE", ownFile);
        qunsetenv("SSL_CERT_DIR");
    }

    void readOnlyForHttpsAndOnce()
    {
        RawHttpServer plain;
        plain.answer = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n";
        QVERIFY(plain.listen());
        Module2::FetchLoginReply(plain.base() + QStringLiteral("/login.php"));
        QCOMPARE(SystemTrust::placesRead(), 0);
        Sites sites = Sites::current();
        sites.MainSite = QString::fromStdString(m_tls.trusted.site(league::Role::Main));
        Sites::setCurrent(sites);
        const QString secure = LoginUrl(
            QStringLiteral("demo"), QStringLiteral("alice"), QStringLiteral("wonderland"));
        for (int fetch = 0; fetch < 2; ++fetch) {
            const Module2::LoginCheck check = Module2::FetchLoginReply(secure);
            QCOMPARE(check.failure.kind, CheckFailure::Kind::None);
            QCOMPARE(check.key, LoginReply::txtLoginCorrect);
            QCOMPARE(SystemTrust::placesRead(), 1);
        }
    }

    // What a browser refuses even from an authority it trusts: the page override and the
    // sign-in refuse it alike; a sound leaf passes both.
    void refusedWhoeverSignedIt_data() { NetworkParts::leafRows(); }

    void refusedWhoeverSignedIt()
    {
        QFETCH(QString, refused);
        const QString name = NetworkParts::makeRowLeaf(m_tls.certificates);
        QVERIFY(!name.isEmpty());
        const QString dir = m_tls.certificates.leaves();
        const QList<QSslCertificate> chain
            = QSslCertificate::fromPath(dir + QLatin1Char('/') + name + QStringLiteral(".pem"));
        QCOMPARE(chain.size(), 1);
        const QString host = QStringLiteral("127.0.0.1");
        const QStringList why = SystemTrust::refusals(chain, host);
        QCOMPARE(why, refused.isEmpty() ? QStringList() : QStringList { refused });
        // The page override's own question.
        QCOMPARE(SystemTrust::trusted(chain, host), refused.isEmpty());

        // The sign-in, against openssl's own server with that leaf, serving a correct reply from
        // its folder; the server takes any key.
        QFile reply(dir + QStringLiteral("/login.php"));
        QVERIFY(reply.open(QIODevice::WriteOnly));
        reply.write("<BODY>r><br><h1>Login</h1>\n");
        reply.close();
        NetworkParts::OpenSslServer server;
        server.process.setWorkingDirectory(dir);
        QVERIFY(server.start(dir + QLatin1Char('/') + name + QStringLiteral(".pem"),
            dir + QLatin1Char('/') + name + QStringLiteral(".key"),
            { "-WWW", "-cipher", "DEFAULT@SECLEVEL=0" }));
        const Module2::LoginCheck check
            = Module2::FetchLoginReply(server.base() + QStringLiteral("/login.php"));
        if (refused.isEmpty()) {
            QCOMPARE(check.failure.kind, CheckFailure::Kind::None);
            QCOMPARE(check.key, LoginReply::txtLoginCorrect);
        } else {
            QCOMPARE(check.failure.kind, CheckFailure::Kind::Certificate);
            QVERIFY(check.key.isEmpty());
        }
    }
};

QTEST_MAIN(tst_SystemTrust)
#include "tst_systemtrust.moc"
