// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "LeagueFixture.h"

#include "ladder/PageAddresses.h"
#include "signin/Module2.h"

#include <QTest>
#include <QTimer>

using league::LoginMode;
Q_DECLARE_METATYPE(league::LoginMode)

namespace {
QString signIn()
{
    return LoginUrl(QStringLiteral("demo"), QStringLiteral("alice"), QStringLiteral("wonderland"));
}
} // namespace

class tst_FetchUrl : public QObject
{
    Q_OBJECT

    LeagueFixture m_league;

private slots:
    void initTestCase() { QVERIFY(m_league.start()); }

    void init()
    {
        m_league.league.setLoginMode(LoginMode::Normal);
        Module2::setSilenceTimeoutMs(Module2::DefaultSilenceTimeoutMs);
    }

    void wholeBodies_data()
    {
        QTest::addColumn<LoginMode>("mode");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("64 MB, byte for byte")
            << LoginMode::Huge << QByteArray::fromStdString(league::DemoLeague::hugeBody());
        QTest::newRow("a character across a chunk boundary")
            << LoginMode::Utf8AcrossChunk
            << QByteArray::fromStdString(league::DemoLeague::utf8AcrossChunkBody());
    }

    void wholeBodies()
    {
        QFETCH(LoginMode, mode);
        QFETCH(QByteArray, expected);
        m_league.league.setLoginMode(mode);
        const QString body = FetchUrl(signIn());
        QCOMPARE(body.size(), QString::fromUtf8(expected).size());
        QVERIFY(body == QString::fromUtf8(expected));
        QVERIFY(!body.contains(QChar::ReplacementCharacter));
    }

    void normalReplyAndErrorPages_data()
    {
        QTest::addColumn<LoginMode>("mode");
        QTest::newRow("normal") << LoginMode::Normal;
        QTest::newRow("an HTTP 500 page is returned like any other") << LoginMode::Http500Correct;
        QTest::newRow("a reply that drips") << LoginMode::Drip;
    }

    void normalReplyAndErrorPages()
    {
        QFETCH(LoginMode, mode);
        m_league.league.setLoginMode(mode);
        m_league.league.setDelayMs(5);
        const QString body = FetchUrl(signIn());
        QVERIFY2(body.contains(QLatin1String("<br><h1>L")), qPrintable(body.left(200)));
        QVERIFY(body.contains(QLatin1String("</")));
    }

    void refusedIsEmpty()
    {
        league::DemoLeague stopped;
        QVERIFY(stopped.start());
        const QString address
            = QString::fromStdString(stopped.site(league::Role::Main)) + QStringLiteral("/");
        stopped.stop();
        QCOMPARE(FetchUrl(address), QString());
    }

    void cutShortKeepsWhatArrived_data()
    {
        QTest::addColumn<LoginMode>("mode");
        QTest::newRow("silence past the time-out") << LoginMode::Silent;
        QTest::newRow("connection reset mid-body") << LoginMode::Reset;
    }

    void cutShortKeepsWhatArrived()
    {
        QFETCH(LoginMode, mode);
        m_league.league.setLoginMode(LoginMode::Normal);
        const QString whole = FetchUrl(signIn());
        m_league.league.setLoginMode(mode);
        m_league.league.setDelayMs(60000);
        Module2::setSilenceTimeoutMs(1000);
        const QString part = FetchUrl(signIn());
        QVERIFY(!part.isEmpty());
        QVERIFY(part.size() < whole.size());
        QVERIFY(whole.startsWith(part));
    }

    void endsWhenTheOwnerGoes()
    {
        m_league.league.setLoginMode(LoginMode::Slow);
        m_league.league.setDelayMs(60000);
        auto* owner = new QObject;
        QTimer::singleShot(50, owner, [owner] { owner->deleteLater(); });
        QCOMPARE(FetchUrl(signIn(), owner), QString());
    }
};

QTEST_GUILESS_MAIN(tst_FetchUrl)
#include "tst_fetchurl.moc"
