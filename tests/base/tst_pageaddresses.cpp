// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "TestSites.h"

#include "base/PageAddresses.h"
#include "base/Sites.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

class tst_PageAddresses : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Sites::setCurrent(TestSites); }

    void catalogue_data()
    {
        QTest::addColumn<QString>("built");
        QTest::addColumn<QString>("expected");
        const QString c = QStringLiteral("cl1");
        const QString n = QStringLiteral("alice");
        const QString p = QStringLiteral("secret");
        const QString t = QStringLiteral("42");

        QTest::newRow("LoginUrl")
            << LoginUrl(c, n, p)
            << "http://main.test/php/templates/base/eng/"
               "login.php?p=login&refer=l&refer_p=login&l=cl1&user2=alice&pass2=secret";
        QTest::newRow("TitlePageUrl")
            << TitlePageUrl(c) << "http://main.test/cl1/fr_title.php?l=cl1";
        QTest::newRow("StartPageUrl")
            << StartPageUrl(c) << "http://main.test/php/page.php?p=start&l=cl1";
        QTest::newRow("RulesUrl") << RulesUrl(c) << "http://main.test/php/page.php?p=rules&l=cl1";
        QTest::newRow("SignupUrl")
            << SignupUrl(c) << "http://main.test/php/page.php?p=signup&l=cl1";
        QTest::newRow("EditAccountUrl")
            << EditAccountUrl(c, n, p)
            << "http://cgi.test/cgi-bin/ladder/sql/user_show.cgi?ladd=cl1&name=alice&pass=secret";
        QTest::newRow("WithdrawUrl")
            << WithdrawUrl(c, n, p)
            << "http://main.test/php/"
               "page.php?p=withdraw&t=base&lng=eng&l=cl1&name=alice&pass=secret";
        QTest::newRow("ReportLossUrl")
            << ReportLossUrl(n, p, QStringLiteral("bob"), c)
            << "http://cgi.test/cgi-bin/ladder/sql/"
               "report.cgi?template=base&name=alice&pass=secret&chal=bob&ladd=cl1";
        QTest::newRow("FindPlayerUrl") << FindPlayerUrl(c, QStringLiteral("bob"))
                                       << "http://search.test:81/perl/find.cgi?path=cl1&name=bob";
        QTest::newRow("DailyResultsUrl") << DailyResultsUrl(
            QStringLiteral("bob"), c) << "http://search.test:81/perl/smatch.cgi?name=bob&ladd=cl1";
        QTest::newRow("StandingsUrl")
            << StandingsUrl(c, QStringLiteral("Top Fifty"))
            << "http://search.test:81/perl/leader.cgi?ladd=cl1&range=Top%20Fifty";
        QTest::newRow("HallOfFameUrl") << HallOfFameUrl(c) << "http://main.test/cl1/hall.php?l=cl1";
        QTest::newRow("ChallengeUrl") << ChallengeUrl(c, QStringLiteral("bob"), n, p)
                                      << "http://cgi.test/cgi-bin/ladder/chal/"
                                         "chalfind.cgi?ladd=cl1&chal=bob&name=alice&pass=secret";
        QTest::newRow("TourneyCalendarUrl") << TourneyCalendarUrl(
            c) << "http://tourney.test/cgi-bin/tourney/gencalendar.cgi?path=cl1";
        QTest::newRow("TourneyRegisterUrl")
            << TourneyRegisterUrl(t) << "http://tourney.test/registerpage.php?tcount=42";
        QTest::newRow("TourneyCheckinUrl")
            << TourneyCheckinUrl(t) << "http://tourney.test/players.php?tcount=42";
        QTest::newRow("TourneyPairingsUrl") << TourneyPairingsUrl(
            t) << "http://tourney.test/cgi-bin/tourney/viewpairingspick.cgi?tcount=42";
        QTest::newRow("TourneyPrizesUrl")
            << TourneyPrizesUrl(t) << "http://tourney.test/prizes.php?tcount=42";
        QTest::newRow("TourneyReportUrl") << TourneyReportUrl(
            t) << "http://tourney.test/cgi-bin/tourney/reportmatchpage.cgi?tcount=42";
        QTest::newRow("TourneyRulesUrl")
            << TourneyRulesUrl(t) << "http://tourney.test/tourney/42/rules.php";
        QTest::newRow("TourneyStandingsUrl")
            << TourneyStandingsUrl(t) << "http://tourney.test/standings.php?tcount=42";
        QTest::newRow("HelpPageUrl")
            << HelpPageUrl() << "http://help.test/ZorvikRungsmith/help.html";
        QTest::newRow("UpgradePageUrl")
            << UpgradePageUrl() << "http://help.test/ZorvikRungsmith/upgrade.html";
        QTest::newRow("MakerHomeUrl") << MakerHomeUrl() << "http://maker.test/";

        // Values travel percent-encoded, so none can split a query or change a path.
        QTest::newRow("empty opponent keeps its key")
            << ReportLossUrl(n, p, QString(), c)
            << "http://cgi.test/cgi-bin/ladder/sql/"
               "report.cgi?template=base&name=alice&pass=secret&chal=&ladd=cl1";
        QTest::newRow("two spaces in a range")
            << StandingsUrl(c, QStringLiteral("Most Games  Played"))
            << "http://search.test:81/perl/leader.cgi?ladd=cl1&range=Most%20Games%20%20Played";
        QTest::newRow("password with & and =")
            << LoginUrl(c, n, QStringLiteral("a&b=c"))
            << "http://main.test/php/templates/base/eng/"
               "login.php?p=login&refer=l&refer_p=login&l=cl1&user2=alice&pass2=a%26b%3Dc";
        QTest::newRow("tourney number with letters and spaces") << TourneyRulesUrl(
            QStringLiteral("4 2b")) << "http://tourney.test/tourney/4%202b/rules.php";
        QTest::newRow("ladder code with a slash stays one segment")
            << HallOfFameUrl(QStringLiteral("a/b")) << "http://main.test/a%2Fb/hall.php?l=a%2Fb";
        QTest::newRow("reserved characters")
            << FindPlayerUrl(c, QStringLiteral("+?#%/"))
            << "http://search.test:81/perl/find.cgi?path=cl1&name=%2B%3F%23%25%2F";
        QTest::newRow("unreserved characters stay")
            << FindPlayerUrl(c, QStringLiteral("A-z_0.9~"))
            << "http://search.test:81/perl/find.cgi?path=cl1&name=A-z_0.9~";
        QTest::newRow("non-ASCII as UTF-8")
            << FindPlayerUrl(c, QStringLiteral("Jos\u00e9"))
            << "http://search.test:81/perl/find.cgi?path=cl1&name=Jos%C3%A9";
    }

    void catalogue()
    {
        QFETCH(QString, built);
        QFETCH(QString, expected);
        QCOMPARE(built, expected);
    }

    void sitesFromSettings_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected");
        const QString fallback = Sites::defaults().CgiSite;
        QTest::newRow("absent") << QString() << fallback;
        QTest::newRow("http with port") << "http://127.0.0.1:18080"
                                        << "http://127.0.0.1:18080";
        QTest::newRow("https") << "https://cgi.example.org"
                               << "https://cgi.example.org";
        QTest::newRow("trailing slash dropped") << "http://127.0.0.1:18080/"
                                                << "http://127.0.0.1:18080";
        QTest::newRow("no scheme") << "127.0.0.1:18080" << fallback;
        QTest::newRow("other scheme") << "ftp://cgi.example.org" << fallback;
        QTest::newRow("relative") << "/cgi" << fallback;
        QTest::newRow("with a path") << "http://cgi.example.org/base" << fallback;
        QTest::newRow("garbage") << "http://exa mple" << fallback;
    }

    void sitesFromSettings()
    {
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        QSettings settings(dir.filePath(QStringLiteral("s.conf")), QSettings::IniFormat);
        if (!stored.isNull())
            settings.setValue(QStringLiteral("Sites/CgiSite"), stored);
        const Sites sites = Sites::fromSettings(settings);
        QCOMPARE(sites.CgiSite, expected);
        QCOMPARE(sites.MainSite, Sites::defaults().MainSite);
    }

    void defaultsUseReservedDomainsAndPort81()
    {
        const Sites d = Sites::defaults();
        for (const QString& base :
            { d.MainSite, d.CgiSite, d.TourneySite, d.SearchSite, d.MakerSite, d.MakerHelpSite }) {
            QVERIFY2(QUrl(base).host().endsWith(QLatin1String(".example")), qPrintable(base));
            QCOMPARE(Sites::normalisedBase(base), base);
            QCOMPARE(QUrl(base).scheme(), QStringLiteral("http"));
            // Only the search site names a port.
            QCOMPARE(QUrl(base).port(), base == d.SearchSite ? 81 : -1);
        }
    }
};

QTEST_GUILESS_MAIN(tst_PageAddresses)
#include "tst_pageaddresses.moc"
