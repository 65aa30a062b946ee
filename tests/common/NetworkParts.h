// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

// Real network parts a test starts on free loopback ports: throw-away certificates and a proxy.
namespace NetworkParts {

inline bool run(const QString& program, const QStringList& args, QByteArray* error = nullptr)
{
    QProcess p;
    p.start(program, args);
    const bool ok
        = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!ok && error)
        *error = p.readAllStandardError();
    return ok;
}

// A certificate authority of the test's own, a server certificate for 127.0.0.1 it signed, and
// one for 127.0.0.1 that nobody signed, each with its key, as PEM files in a temporary folder.
struct Certificates
{
    QTemporaryDir dir;
    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }
    QString ca() const { return path("ca.pem"); }
    QString signedCert() const { return path("signed.pem"); }
    QString signedKey() const { return path("signed.key"); }
    QString selfSignedCert() const { return path("self.pem"); }
    QString selfSignedKey() const { return path("self.key"); }
    // Signed by the test's authority but naming 127.0.0.1 only in its common name.
    QString noSanCert() const { return path("nosan.pem"); }
    QString noSanKey() const { return path("nosan.key"); }

    QString leaves() const { return path("leaves"); }

    // A leaf for 127.0.0.1 that the authority signs, with the key, digest, dates and extensions
    // given, as <name>.pem and <name>.key in leaves(); false when openssl refused to make it.
    bool makeLeaf(const QString& name, const QStringList& key, const QString& digest,
        const QDateTime& from, const QDateTime& until, const QByteArray& extensions)
    {
        const QString dir = leaves();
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
        const bool made = run(QStringLiteral("openssl"),
                              QStringList { "req", "-newkey" } + key
                                  + QStringList { "-nodes", "-keyout", file(name + ".key"), "-out",
                                      file(name + ".csr"), "-subj", "/CN=127.0.0.1" },
                              &error)
            && run(QStringLiteral("openssl"),
                { "ca", "-batch", "-notext", "-config", config.fileName(), "-cert", ca(),
                    "-keyfile", path("ca.key"), "-md", digest, "-startdate",
                    from.toUTC().toString(stamp) + "Z", "-enddate",
                    until.toUTC().toString(stamp) + "Z", "-extfile", ext.fileName(), "-in",
                    file(name + ".csr"), "-out", file(name + ".pem") },
                &error);
        if (!made)
            qWarning("%s", error.constData());
        return made;
    }

    bool make(QByteArray* error)
    {
        const QStringList ec { "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
            "-nodes" };
        const QString ext = path("server.ext");
        QFile extFile(ext);
        if (!extFile.open(QIODevice::WriteOnly))
            return false;
        extFile.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n");
        extFile.close();
        return run(QStringLiteral("openssl"),
                   QStringList { "req", "-x509" } + ec
                       + QStringList { "-keyout", path("ca.key"), "-out", ca(), "-days", "2",
                           "-subj", "/CN=Rungsmith test authority", "-addext",
                           "basicConstraints=critical,CA:TRUE", "-addext",
                           "keyUsage=critical,keyCertSign,cRLSign" },
                   error)
            && run(QStringLiteral("openssl"),
                QStringList { "req" } + ec
                    + QStringList { "-keyout", signedKey(), "-out", path("signed.csr"), "-subj",
                        "/CN=127.0.0.1" },
                error)
            && run(QStringLiteral("openssl"),
                { "x509", "-req", "-in", path("signed.csr"), "-CA", ca(), "-CAkey", path("ca.key"),
                    "-CAcreateserial", "-out", signedCert(), "-days", "2", "-extfile", ext },
                error)
            && run(QStringLiteral("openssl"),
                QStringList { "req", "-x509" } + ec
                    + QStringList { "-keyout", selfSignedKey(), "-out", selfSignedCert(), "-days",
                        "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1" },
                error)
            && run(QStringLiteral("openssl"),
                QStringList { "req" } + ec
                    + QStringList { "-keyout", noSanKey(), "-out", path("nosan.csr"), "-subj",
                        "/CN=127.0.0.1" },
                error)
            && run(QStringLiteral("openssl"),
                { "x509", "-req", "-in", path("nosan.csr"), "-CA", ca(), "-CAkey", path("ca.key"),
                    "-CAcreateserial", "-out", noSanCert(), "-days", "2" },
                error);
    }
};

// What a browser refuses of a leaf even from an authority it trusts, a row each, and sound
// leaves; "refused" is the reason the program gives, empty for a sound leaf.
inline void leafRows()
{
    QTest::addColumn<QStringList>("key");
    QTest::addColumn<QString>("digest");
    QTest::addColumn<int>("fromDays");
    QTest::addColumn<int>("untilDays");
    QTest::addColumn<QByteArray>("extensions");
    QTest::addColumn<QString>("refused");
    const QStringList ec { "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1" };
    const QByteArray ip = "subjectAltName=IP:127.0.0.1\n";
    QTest::newRow("a sound leaf") << ec << "sha256" << -1 << 2
                                  << ip + "extendedKeyUsage=serverAuth\n"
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

// Makes the current row's leaf; its name in leaves(), empty when openssl could not.
inline QString makeRowLeaf(Certificates& certificates)
{
    QFETCH(QStringList, key);
    QFETCH(QString, digest);
    QFETCH(int, fromDays);
    QFETCH(int, untilDays);
    QFETCH(QByteArray, extensions);
    const QString name
        = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    return certificates.makeLeaf(
               name, key, digest, now.addDays(fromDays), now.addDays(untilDays), extensions)
        ? name
        : QString();
}

// A port nothing listens on at the moment.
inline quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

// Runs a program that serves a loopback port until the test ends; ready once the port accepts.
struct Served
{
    QTemporaryDir dir;
    QProcess process;
    quint16 port = 0;
    // Its messages are kept off the test's output.
    bool quiet = false;

    // The arguments for a port; the program is tried on another port if it ends at once.
    bool start(const QString& program, const std::function<QStringList(quint16)>& arguments,
        int waitMs = 10000)
    {
        for (int attempt = 0; attempt < 5; ++attempt) {
            port = freePort();
            process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            process.setStandardOutputFile(QProcess::nullDevice());
            if (quiet)
                process.setStandardErrorFile(QProcess::nullDevice());
            process.start(program, arguments(port));
            if (!process.waitForStarted())
                return false;
            for (int i = 0; i < waitMs / 50 && process.state() == QProcess::Running; ++i) {
                QTcpSocket probe;
                probe.connectToHost(QHostAddress::LocalHost, port);
                if (probe.waitForConnected(100))
                    return true;
                QTest::qWait(50);
            }
            stop();
        }
        return false;
    }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(port); }
    void stop()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }
    ~Served() { stop(); }
};

// squid on a free loopback port, with no disk cache, wanting the name and password given,
// stripping queries from its own pages or not. Slow to start: one per test class.
struct Squid : Served
{
    bool start(const QString& user, const QString& password, bool stripQueries)
    {
        QByteArray hash;
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"), { "passwd", "-apr1", password });
        if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
            return false;
        hash = openssl.readAllStandardOutput().trimmed();
        QFile users(dir.filePath(QStringLiteral("htpasswd")));
        if (!users.open(QIODevice::WriteOnly))
            return false;
        users.write(user.toUtf8() + ':' + hash + '\n');
        users.close();
        // squid started as root drops to its own user, which must read the folder and file.
        QFile::setPermissions(dir.path(), QFile::permissions(dir.path()) | QFile::ExeOther);
        QFile::setPermissions(users.fileName(), users.permissions() | QFile::ReadOther);
        quiet = true;
        return Served::start(
            QStringLiteral("squid"),
            [&](quint16 p) {
                QFile conf(dir.filePath(QStringLiteral("squid.conf")));
                conf.open(QIODevice::WriteOnly);
                conf.write(QStringLiteral(
                    "http_port 127.0.0.1:%1\npid_filename %2/squid.pid\ncache_log %2/cache.log\n"
                    "access_log none\ncache_store_log none\ncache deny all\ncache_mem 0 MB\n"
                    "coredump_dir %2\nnetdb_filename none\nvisible_hostname rungsmith-test\n"
                    "shutdown_lifetime 0 seconds\nstrip_query_terms %3\n"
                    "auth_param basic program /usr/lib/squid/basic_ncsa_auth %2/htpasswd\n"
                    "auth_param basic realm rungsmith-test\nacl users proxy_auth REQUIRED\n"
                    "http_access allow users\nhttp_access deny all\n")
                               .arg(p)
                               .arg(dir.path(), stripQueries ? "on" : "off")
                               .toUtf8());
                conf.close();
                return QStringList { "-N", "-f", conf.fileName() };
            },
            30000);
    }
};

// microsocks, a SOCKS5 proxy, with a name and password when given.
struct Socks : Served
{
    bool start(const QString& user = {}, const QString& password = {})
    {
        return Served::start(QStringLiteral("microsocks"), [&](quint16 p) {
            QStringList args { "-i", "127.0.0.1", "-p", QString::number(p) };
            if (!user.isEmpty())
                args << "-u" << user << "-P" << password;
            return args;
        });
    }
};

// openssl's own TLS server answering every request with a status page, with the certificate
// and the extra switches given (such as "-tls1" for a server that speaks only TLS 1.0).
struct OpenSslServer : Served
{
    bool start(const QString& cert, const QString& key, const QStringList& extra = {})
    {
        return Served::start(QStringLiteral("openssl"), [&](quint16 p) {
            return QStringList { "s_server", "-quiet", "-accept",
                QStringLiteral("127.0.0.1:%1").arg(p), "-cert", cert, "-key", key, "-www" }
            + extra;
        });
    }
    QString base() const { return QStringLiteral("https://127.0.0.1:%1").arg(port); }
};

// tinyproxy on a free loopback port, in the foreground, with a name and password when given.
struct Proxy
{
    QTemporaryDir dir;
    QProcess process;
    quint16 port = 0;

    // logging: each request it passes on is noted in its log.
    bool start(const QString& user = {}, const QString& password = {}, bool logging = false)
    {
        for (int attempt = 0; attempt < 5; ++attempt) {
            port = freePort();
            QFile conf(dir.filePath(QStringLiteral("tinyproxy.conf")));
            if (!conf.open(QIODevice::WriteOnly))
                return false;
            conf.write(QStringLiteral("Port %1\nListen 127.0.0.1\nTimeout 30\nMaxClients 20\n"
                                      "LogLevel %2\nAllow 127.0.0.1\n")
                           .arg(port)
                           .arg(logging ? QStringLiteral("Connect") : QStringLiteral("Critical"))
                           .toUtf8());
            if (!user.isEmpty())
                conf.write(QStringLiteral("BasicAuth %1 %2\n").arg(user, password).toUtf8());
            if (logging)
                conf.write(QStringLiteral("LogFile \"%1\"\n")
                               .arg(dir.filePath(QStringLiteral("tinyproxy.log")))
                               .toUtf8());
            conf.close();
            process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            process.start(QStringLiteral("tinyproxy"), { "-d", "-c", conf.fileName() });
            if (!process.waitForStarted())
                return false;
            // Ready once it accepts; a port taken meanwhile ends it, and another is tried.
            for (int i = 0; i < 200 && process.state() == QProcess::Running; ++i) {
                QTcpSocket probe;
                probe.connectToHost(QHostAddress::LocalHost, port);
                if (probe.waitForConnected(100))
                    return true;
                QTest::qWait(20);
            }
            process.kill();
            process.waitForFinished();
        }
        return false;
    }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(port); }
    QByteArray log() const
    {
        QFile file(dir.filePath(QStringLiteral("tinyproxy.log")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    ~Proxy()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }
};
} // namespace NetworkParts
