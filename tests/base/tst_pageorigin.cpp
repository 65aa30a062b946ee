// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "base/PageOrigin.h"

#include <QTest>
#include <QUrl>

// A page is named by its host and port, never by the rest of its address.
class tst_PageOrigin : public QObject
{
    Q_OBJECT

private slots:
    void dialogTitleNamesOnlyHostAndPort_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("title");
        QTest::newRow("password in the query")
            << "http://127.0.0.1:40333/user_show.cgi?ladd=demo&name=alice&pass=wonderland"
            << "127.0.0.1:40333 says";
        QTest::newRow("password in the user part") << "http://alice:wonderland@example.org/a#b"
                                                   << "example.org:80 says";
        QTest::newRow("https default port") << "https://example.org/"
                                            << "example.org:443 says";
        QTest::newRow("ipv6") << "http://[::1]:8080/x"
                              << "[::1]:8080 says";
        QTest::newRow("host in another script is shown encoded") << "http://b\u00fccher.example/"
                                                                 << "xn--bcher-kva.example:80 says";
        QTest::newRow("no host") << "data:text/html,<p>pass=x"
                                 << "This page says";
        QTest::newRow("blank") << "about:blank"
                               << "This page says";
        QTest::newRow("local file") << "file:///home/alice/pass.html"
                                    << "This page says";
    }

    void dialogTitleNamesOnlyHostAndPort()
    {
        QFETCH(QString, address);
        QFETCH(QString, title);
        QCOMPARE(PageOrigin::dialogTitle(QUrl(address)), title);
    }

    void windowTitleNeverShowsTheAddress_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("shown");
        const QString page = "http://127.0.0.1:40333/user_show.cgi?ladd=demo&name=alice&pass=w";
        QTest::newRow("own title") << "Standings" << page << "Standings";
        QTest::newRow("no title: the engine shows the address")
            << "127.0.0.1:40333/user_show.cgi?ladd=demo&name=alice&pass=w" << page
            << "127.0.0.1:40333";
        QTest::newRow("the whole address") << page << page << "127.0.0.1:40333";
        QTest::newRow("a title quoting the query")
            << "Hello ladd=demo&name=alice&pass=w" << page << "127.0.0.1:40333";
        QTest::newRow("a title with the password of the user part")
            << "Hi wonderland"
            << "http://alice:wonderland@example.org/"
            << "example.org:80";
        QTest::newRow("an address without a query") << "example.org/help.html"
                                                    << "http://example.org/help.html"
                                                    << "example.org:80";
        QTest::newRow("a title naming another page") << "example.org/other.html"
                                                     << "http://example.org/help.html"
                                                     << "example.org/other.html";
        QTest::newRow("on one line") << "a\nb\tc" << page << "a b c";
        QTest::newRow("control characters found by fuzzing")
            << QStringLiteral("a\u0000b\u001bc\u2028d\u0085e") << page << "a b c d e";
        QTest::newRow("bounded") << QString(1000, QLatin1Char('x')) << page
                                 << QString(300, QLatin1Char('x'));
        QTest::newRow("no title, no host") << "about:blank"
                                           << "about:blank"
                                           << "about:blank";
    }

    void windowTitleNeverShowsTheAddress()
    {
        QFETCH(QString, title);
        QFETCH(QString, address);
        QFETCH(QString, shown);
        QCOMPARE(PageOrigin::windowTitle(title, QUrl(address)), shown);
    }
};

QTEST_GUILESS_MAIN(tst_PageOrigin)
#include "tst_pageorigin.moc"
