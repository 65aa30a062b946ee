// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "base/NetworkProxy.h"

#include <QTest>
#include <QUrl>

// The proxy of an address, as the desktop's variables say, in every form they are written; and
// the forms that cannot be used, which are told and never gone around.
class tst_NetworkProxy : public QObject
{
    Q_OBJECT

private slots:
    void proxyOfAnAddress_data()
    {
        QTest::addColumn<QStringList>("variables"); // "name=value" each
        QTest::addColumn<QString>("address");
        // "direct", "http host:port user:password", "socks5 host:port", or "unusable NAME".
        QTest::addColumn<QString>("expected");

        const auto row = [](const char* name, const QStringList& variables, const char* address,
                             const char* expected) {
            QTest::newRow(name) << variables << QString::fromLatin1(address)
                                << QString::fromLatin1(expected);
        };
        row("nothing set", {}, "http://league.example/", "direct");
        row("no scheme", { "http_proxy=proxy.example:3128" }, "http://league.example/",
            "http proxy.example:3128");
        row("http scheme and a trailing slash", { "http_proxy=http://proxy.example:3128/" },
            "http://league.example/", "http proxy.example:3128");
        row("no port: 80", { "http_proxy=http://proxy.example" }, "http://league.example/",
            "http proxy.example:80");
        row("upper case only", { "HTTP_PROXY=proxy.example:3128" }, "http://league.example/",
            "http proxy.example:3128");
        row("lower case wins", { "http_proxy=lower.example:1", "HTTP_PROXY=upper.example:2" },
            "http://league.example/", "http lower.example:1");
        row("spaces around", { "http_proxy=  proxy.example:3128  " }, "http://league.example/",
            "http proxy.example:3128");
        row("name and password", { "http_proxy=http://rungs:s3cret@proxy.example:3128" },
            "http://league.example/", "http proxy.example:3128 rungs:s3cret");
        row("an encoded @ and # in the password",
            { "http_proxy=http://rungs:s3%40cr%23t@proxy.example:3128" }, "http://league.example/",
            "http proxy.example:3128 rungs:s3@cr#t");
        row("https_proxy for https", { "https_proxy=proxy.example:3128" },
            "https://league.example/", "http proxy.example:3128");
        row("https_proxy not for http", { "https_proxy=proxy.example:3128" },
            "http://league.example/", "direct");
        row("all_proxy for both", { "all_proxy=socks5://proxy.example:1080" },
            "https://league.example/", "socks5 proxy.example:1080");
        row("socks5h", { "ALL_PROXY=socks5h://proxy.example" }, "http://league.example/",
            "socks5 proxy.example:1080");
        row("own variable before all_proxy",
            { "all_proxy=socks5://a.example:1", "http_proxy=b.example:2" },
            "http://league.example/", "http b.example:2");
        row("IPv6 proxy", { "http_proxy=http://[::1]:3128" }, "http://league.example/",
            "http ::1:3128");

        const QStringList proxy { "http_proxy=proxy.example:3128" };
        row("no_proxy host", proxy + QStringList { "no_proxy=league.example" },
            "http://league.example/", "direct");
        row("no_proxy host leaves others", proxy + QStringList { "no_proxy=other.example" },
            "http://league.example/", "http proxy.example:3128");
        row("no_proxy domain covers a subdomain", proxy + QStringList { "no_proxy=example" },
            "http://www.league.example/", "direct");
        row("no_proxy .domain", proxy + QStringList { "no_proxy=.example" },
            "http://league.example/", "direct");
        row("no_proxy *.domain", proxy + QStringList { "no_proxy=*.example" },
            "http://league.example/", "direct");
        row("no_proxy is no suffix match of a label",
            proxy + QStringList { "no_proxy=ague.example" }, "http://league.example/",
            "http proxy.example:3128");
        row("no_proxy *", proxy + QStringList { "no_proxy=*" }, "http://league.example/", "direct");
        row("no_proxy list with spaces",
            proxy + QStringList { "NO_PROXY= a.example , league.example " },
            "http://league.example/", "direct");
        row("no_proxy in upper case", proxy + QStringList { "no_proxy=LEAGUE.Example" },
            "http://league.example/", "direct");
        row("no_proxy CIDR", proxy + QStringList { "no_proxy=10.0.0.0/8" }, "http://10.1.2.3/",
            "direct");
        row("no_proxy CIDR leaves others", proxy + QStringList { "no_proxy=10.0.0.0/8" },
            "http://11.1.2.3/", "http proxy.example:3128");
        row("no_proxy with the port", proxy + QStringList { "no_proxy=league.example:8080" },
            "http://league.example:8080/", "direct");
        row("no_proxy with another port", proxy + QStringList { "no_proxy=league.example:8080" },
            "http://league.example/", "http proxy.example:3128");
        row("no_proxy [::1]:8080", proxy + QStringList { "no_proxy=[::1]:8080" },
            "http://[::1]:8080/", "direct");
        row("no_proxy [::1]:8080 leaves another port",
            proxy + QStringList { "no_proxy=[::1]:8080" }, "http://[::1]:9090/",
            "http proxy.example:3128");
        row("no_proxy [::1]", proxy + QStringList { "no_proxy=[::1]" }, "http://[::1]:9090/",
            "direct");
        row("no_proxy ::1", proxy + QStringList { "no_proxy=::1" }, "http://[::1]:9090/", "direct");
        row("a no_proxy entry that cannot be read is left out",
            proxy + QStringList { "no_proxy=bad entry!,league.example" }, "http://league.example/",
            "direct");

        // Told, never gone around.
        row("an https:// proxy", { "https_proxy=https://proxy.example:3128" },
            "https://league.example/", "unusable https_proxy");
        row("a socks4:// proxy", { "all_proxy=socks4://proxy.example:1080" },
            "http://league.example/", "unusable all_proxy");
        row("the variable named as it is spelt", { "HTTP_PROXY=ftp://proxy.example" },
            "http://league.example/", "unusable HTTP_PROXY");
        row("an unencoded # in the password",
            { "http_proxy=http://rungs:s3#cret@proxy.example:3128" }, "http://league.example/",
            "unusable http_proxy");
        row("an unencoded @ in the password",
            { "http_proxy=http://rungs:s3@cret@proxy.example:3128" }, "http://league.example/",
            "unusable http_proxy");
        row("a port that is no number", { "http_proxy=proxy.example:31x8" },
            "http://league.example/", "unusable http_proxy");
        row("a path", { "http_proxy=http://proxy.example:3128/some/path" },
            "http://league.example/", "unusable http_proxy");
        row("no host", { "http_proxy=http://:3128" }, "http://league.example/",
            "unusable http_proxy");
        row("far too long", { "http_proxy=" + QString(5000, QLatin1Char('x')) },
            "http://league.example/", "unusable http_proxy");
        row("an unusable https proxy does not stop http",
            { "https_proxy=https://proxy.example:3128" }, "http://league.example/", "direct");
        row("an unusable proxy, but no_proxy names the host",
            { "http_proxy=socks4://proxy.example", "no_proxy=league.example" },
            "http://league.example/", "direct");
    }

    void proxyOfAnAddress()
    {
        QFETCH(QStringList, variables);
        QFETCH(QString, address);
        QFETCH(QString, expected);
        QProcessEnvironment environment;
        for (const QString& v : variables)
            environment.insert(v.section(QLatin1Char('='), 0, 0), v.section(QLatin1Char('='), 1));
        const NetworkProxy::Rules rules = NetworkProxy::fromEnvironment(environment);
        const QUrl url(address);
        const QString unusable = NetworkProxy::unusableFor(rules, url);
        const QNetworkProxy proxy = NetworkProxy::proxyFor(rules, url);
        QString got = QStringLiteral("direct");
        if (!unusable.isEmpty()) {
            QCOMPARE(proxy.type(), QNetworkProxy::NoProxy);
            got = QStringLiteral("unusable ") + unusable;
        } else if (proxy.type() != QNetworkProxy::NoProxy) {
            got = (proxy.type() == QNetworkProxy::Socks5Proxy ? QStringLiteral("socks5 ")
                                                              : QStringLiteral("http "))
                + proxy.hostName() + QLatin1Char(':') + QString::number(proxy.port());
            if (!proxy.user().isEmpty())
                got += QLatin1Char(' ') + proxy.user() + QLatin1Char(':') + proxy.password();
        }
        QCOMPARE(got, expected);
    }
};

QTEST_MAIN(tst_NetworkProxy)
#include "tst_networkproxy.moc"
