// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "TextFit.h"

#include "FixedWindows.h"
#include "WindowTables.h"

#include "signin/CheckFailure.h"
#include "signin/LoginReply.h"

#include <QTest>
#include <memory>

// Every fixed text of every fixed-size window is fully visible in the font the desktop gives.
class tst_TextFit : public QObject
{
    Q_OBJECT

    QStringList m_log;

private slots:
    void initTestCase() { WindowTables::setUp(&m_log); }

    // The fixed windows as built; the browser window and the windows it opens once shown and
    // laid out.
    void everyTextFits_data()
    {
        QTest::addColumn<WindowTables::Factory>("factory");
        QTest::addColumn<bool>("shown");
        WindowTables::addRows(FixedWindows::all(), false);
        WindowTables::addRows(FixedWindows::browser(), true);
    }
    void everyTextFits()
    {
        QFETCH(WindowTables::Factory, factory);
        QFETCH(bool, shown);
        const std::unique_ptr<QWidget> form = WindowTables::make(factory, shown);
        const QStringList problems = TextFit::misfits(form.get());
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
    }

    // Every text the login dialog's status line can show, with typical hosts and statuses; a
    // host from the network is cut to fit as it is shown.
    void loginStatusTextsFit_data()
    {
        QTest::addColumn<QString>("text");
        using LoginReply::Verdict;
        for (Verdict v :
            { Verdict::Stalled, Verdict::DatabaseDown, Verdict::Correct, Verdict::Incorrect })
            QTest::newRow(qPrintable(LoginReply::statusText(v))) << LoginReply::statusText(v);
        using CheckFailure::Kind;
        const frmLogin login;
        const QFontMetrics metrics = login.lblLogin->fontMetrics();
        const int room = login.lblLogin->contentsRect().width();
        const auto width = [&metrics](const QString& t) {
            return metrics.horizontalAdvance(t);
        };
        const QList<CheckFailure::Failure> failures { { Kind::Refused, {} },
            { Kind::HostNotFound, {} }, { Kind::Timeout, {} },
            { Kind::Certificate, QStringLiteral("127.0.0.1:18443") },
            { Kind::Certificate, QStringLiteral("ladder.zorvik-league.example.org:443") },
            { Kind::TooManyRedirects, {} }, { Kind::ProxyPassword, {} }, { Kind::Proxy, {} },
            { Kind::HttpStatus, QStringLiteral("503") },
            { Kind::OtherHost, QStringLiteral("10.0.0.1:80") },
            { Kind::OtherHost, QStringLiteral("wifi-login.hotel-network.example.com:8443") },
            { Kind::Broken, {} }, { Kind::ProxySetting, QStringLiteral("https_proxy") },
            { Kind::ProxySetting, QStringLiteral("ALL_PROXY") }, { Kind::TooSlow, {} },
            { Kind::InsecureRedirect, {} }, { Kind::OldTls, {} } };
        for (const CheckFailure::Failure& f : failures) {
            const QString text = CheckFailure::fitted(f, width, room);
            QTest::newRow(qPrintable(text)) << text;
        }
    }
    void loginStatusTextsFit()
    {
        QFETCH(QString, text);
        frmLogin login;
        login.lblLogin->setText(text);
        const QString problem = TextFit::misfit(login.lblLogin);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
};

QTEST_MAIN(tst_TextFit)
#include "tst_textfit.moc"
