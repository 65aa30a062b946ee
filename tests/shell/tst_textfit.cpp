// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "TextFit.h"

#include "FakeBrowserView.h"
#include "FixedWindows.h"
#include "ladder/Sites.h"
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
    void initTestCase()
    {
        FakeBrowserView::install(&m_log);
        // The login dialog shows the main site; the demo league's is a typical one.
        Sites sites = Sites::defaults();
        sites.MainSite = QStringLiteral("http://127.0.0.1:18080");
        Sites::setCurrent(sites);
    }

    void everyTextFits_data()
    {
        QTest::addColumn<int>("window");
        for (int i = 0; i < FixedWindows::all().size(); ++i)
            QTest::newRow(FixedWindows::all().at(i).first) << i;
    }

    void everyTextFits()
    {
        QFETCH(int, window);
        const std::unique_ptr<QWidget> form(FixedWindows::all().at(window).second());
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
            { Kind::Broken, {} } };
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

    // The browser window and the windows it opens, once shown and laid out.
    void browserTextsFit_data()
    {
        QTest::addColumn<int>("window");
        for (int i = 0; i < FixedWindows::browser().size(); ++i)
            QTest::newRow(FixedWindows::browser().at(i).first) << i;
    }
    void browserTextsFit()
    {
        QFETCH(int, window);
        const std::unique_ptr<QWidget> form(FixedWindows::browser().at(window).second());
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        const QStringList problems = TextFit::misfits(form.get());
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
    }
};

QTEST_MAIN(tst_TextFit)
#include "tst_textfit.moc"
