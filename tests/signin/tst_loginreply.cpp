// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "signin/LoginReply.h"

#include <QTest>

using LoginReply::Verdict;
Q_DECLARE_METATYPE(LoginReply::Verdict)

class tst_LoginReply : public QObject
{
    Q_OBJECT

private slots:
    void verdict_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<Verdict>("verdict");
        QTest::addColumn<QString>("key");

        QTest::newRow("correct")
            << "<HTML><BODY bgcolor=\"#000\"><center><br><h1>Logged in</h1></center></BODY>"
            << Verdict::Correct << "<br><h1>L";
        QTest::newRow("correct, whatever follows") << "<BODY><center><br><h1>Lxyz"
                                                      "</b></BODY>"
                                                   << Verdict::Correct << "<br><h1>L";
        QTest::newRow("wrong password") << "<BODY><center>Wrong ladder name or password</center>"
                                        << Verdict::Incorrect << "Wrong lad";
        QTest::newRow("database down") << "<BODY><center>\n<b>Warning</b>: mysql_connect()</center>"
                                       << Verdict::DatabaseDown << "\n<b>Warni";
        QTest::newRow("short piece ends in line feeds")
            << "<BODY><center>No</center>" << Verdict::Incorrect << "No\n\n";
        QTest::newRow("empty piece") << "<BODY><center></center>" << Verdict::Incorrect << "\n\n";
        QTest::newRow("empty reply stalls") << "" << Verdict::Stalled << QString();
        QTest::newRow("no r> after the body stalls")
            << "<HTML><BODY><p>hello</p></BODY>" << Verdict::Stalled << QString();
        QTest::newRow("r> before the body is skipped")
            << "<header><BODY><center><br><h1>L</h1>" << Verdict::Correct << "<br><h1>L";
        QTest::newRow("lower-case body reads from the start")
            << "<html><header>x</header><body><center><br><h1>Logged in</h1></center></body>"
            << Verdict::Incorrect << "x\n\n";
        QTest::newRow("no body tag reads from the start")
            << "<center><br><h1>Logged in</h1></center>" << Verdict::Correct << "<br><h1>L";
        QTest::newRow("r> with no </ after it")
            << "<BODY><center><br><h1>Logged in" << Verdict::Incorrect << "";
        QTest::newRow("an error page is read like any other")
            << "<HTML><HEAD><TITLE>500</TITLE></HEAD><BODY><center><br><h1>Logged "
               "in</h1></center></BODY>"
            << Verdict::Correct << "<br><h1>L";
        QTest::newRow("replacement characters from bad bytes")
            << QStringLiteral("<BODY><center>\ufffd\ufffd</center>") << Verdict::Incorrect
            << QStringLiteral("\ufffd\ufffd\n\n");
    }

    void verdict()
    {
        QFETCH(QString, reply);
        QFETCH(Verdict, verdict);
        QFETCH(QString, key);
        QCOMPARE(LoginReply::key(reply), key);
        QCOMPARE(LoginReply::key(reply).isNull(), key.isNull());
        QCOMPARE(LoginReply::verdict(reply), verdict);
        const char* status[]
            = { "Checking Ladder Name and Password", "Ladder mySQL down. Try Again Later.",
                  "Password Correct... Initializing...", "Password InCorrect" };
        QCOMPARE(LoginReply::statusText(verdict), QLatin1String(status[int(verdict)]));
    }
};

QTEST_GUILESS_MAIN(tst_LoginReply)
#include "tst_loginreply.moc"
