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

    // A leaf for 127.0.0.1 that the test's authority signs, with the key, digest, dates and
    // extensions given; false when openssl refused to make it.
    bool makeLeaf(const QString& name, const QStringList& key, const QString& digest,
        const QDateTime& from, const QDateTime& until, const QByteArray& extensions)
    {
        const NetworkParts::Certificates& c = m_tls.certificates;
        const QString dir = c.path("leaves");
        QDir().mkpath(dir);
        const auto file = [&dir](const QString& n) {
            return dir + QLatin1Char('/') + n;
        };
        QFile config(file(QStringLiteral("ca.cnf")));
        QFile ext(file(name + QStringLiteral(".ext")));
        if (!config.open(QIODevice::WriteOnly) || !ext.open(QIODevice::WriteOnly))
            return false;
        config.write("[ca]\ndefault_ca = own\n[own]\ndatabase = " + file("index.txt").toUtf8()
            + "\nnew_certs_dir = " + dir.toUtf8() + "\nserial = " + file("serial").toUtf8()
            + "\npolicy = any\nunique_subject = no\n[any]\ncommonName = supplied\n");
        config.close();
        ext.write(extensions);
        ext.close();
        if (!QFile::exists(file(QStringLiteral("serial")))) {
            QFile serial(file(QStringLiteral("serial")));
            QFile index(file(QStringLiteral("index.txt")));
            if (!serial.open(QIODevice::WriteOnly) || !index.open(QIODevice::WriteOnly))
                return false;
            serial.write("01\n");
        }
        const QString stamp = QStringLiteral("yyyyMMddHHmmss");
        QByteArray error;
        const bool made = NetworkParts::run(QStringLiteral("openssl"),
                              QStringList { "req", "-newkey" } + key
                                  + QStringList { "-nodes", "-keyout", file(name + ".key"), "-out",
                                      file(name + ".csr"), "-subj", "/CN=127.0.0.1" },
                              &error)
            && NetworkParts::run(QStringLiteral("openssl"),
                { "ca", "-batch", "-notext", "-config", config.fileName(), "-cert", c.ca(),
                    "-keyfile", c.path("ca.key"), "-md", digest, "-startdate",
                    from.toUTC().toString(stamp) + "Z", "-enddate",
                    until.toUTC().toString(stamp) + "Z", "-extfile", ext.fileName(), "-in",
                    file(name + ".csr"), "-out", file(name + ".pem") },
                &error);
        if (!made)
            qWarning("%s", error.constData());
        return made;
    }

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
    void refusedWhoeverSignedIt_data()
    {
        QTest::addColumn<QStringList>("key");
        QTest::addColumn<QString>("digest");
        QTest::addColumn<int>("fromDays");
        QTest::addColumn<int>("untilDays");
        QTest::addColumn<QByteArray>("extensions");
        QTest::addColumn<QString>("refused");
        const QStringList ec { "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1" };
        const QByteArray ip = "subjectAltName=IP:127.0.0.1\n";
        QTest::newRow("a sound leaf")
            << ec << "sha256" << -1 << 2 << ip + "extendedKeyUsage=serverAuth\n"
            << QString();
        QTest::newRow("a sound RSA-2048 leaf, its use not limited")
            << QStringList { "rsa:2048" } << "sha256" << -1 << 2 << ip << QString();
        QTest::newRow("an RSA-1024 key")
            << QStringList { "rsa:1024" } << "sha256" << -1 << 2 << ip << "its key is too weak";
        QTest::newRow("a SHA-1 signature")
            << ec << "sha1" << -1 << 2 << ip << "it is signed with SHA-1 or MD5";
        QTest::newRow("for clients only")
            << ec << "sha256" << -1 << 2 << ip + "extendedKeyUsage=clientAuth\n"
            << "it is not for servers";
        QTest::newRow("expired") << ec << "sha256" << -30 << -1 << ip << "it has expired";
        QTest::newRow("not yet valid") << ec << "sha256" << 1 << 30 << ip << "it is not valid yet";
        QTest::newRow("another host's")
            << ec << "sha256" << -1 << 2 << QByteArray("subjectAltName=DNS:league.example\n")
            << "it does not name 127.0.0.1";
    }

    void refusedWhoeverSignedIt()
    {
        QFETCH(QStringList, key);
        QFETCH(QString, digest);
        QFETCH(int, fromDays);
        QFETCH(int, untilDays);
        QFETCH(QByteArray, extensions);
        QFETCH(QString, refused);
        const QString name = QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_');
        const QDateTime now = QDateTime::currentDateTimeUtc();
        QVERIFY(
            makeLeaf(name, key, digest, now.addDays(fromDays), now.addDays(untilDays), extensions));
        const QString dir = m_tls.certificates.path("leaves");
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
