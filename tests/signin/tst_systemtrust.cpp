// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "RawHttpServer.h"
#include "TlsLeagues.h"

#include "base/PageAddresses.h"
#include "base/Sites.h"
#include "base/SystemTrust.h"
#include "signin/LoginReply.h"
#include "signin/Module2.h"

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
};

QTEST_MAIN(tst_SystemTrust)
#include "tst_systemtrust.moc"
