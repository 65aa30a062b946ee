// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "signin/LoginReply.h"

#include <QRandomGenerator>
#include <QTest>

namespace {
// The key read over the raw bytes, fed in the given piece sizes, cycled.
QString scanned(const QByteArray& bytes, const QList<int>& pieces)
{
    // A fresh scanner per call, so each feeding pattern starts from nothing and the result depends
    // only on the bytes and the piece sizes.
    LoginReply::Scanner scanner;
    qsizetype at = 0;
    // The piece sizes repeat in turn until every byte has been fed. For 10 bytes and pieces {3},
    // the scanner gets 3, 3, 3 and then 1 byte.
    for (int i = 0; at < bytes.size(); ++i) {
        // The last piece is clamped to the bytes still left, so the slice never runs past the end.
        const qsizetype n = std::min<qsizetype>(pieces.at(i % pieces.size()), bytes.size() - at);
        scanner.feed(QByteArrayView(bytes).sliced(at, n));
        at += n;
    }
    return scanner.key();
}

// Bytes built from markers, their fragments, valid and broken UTF-8, and noise.
QByteArray randomReply(QRandomGenerator& random)
{
    // The tokens are chosen to fall across chunk boundaries: whole and partial markers, multi-byte
    // characters, cut-off and invalid UTF-8 sequences, a byte order mark, and both kinds of line
    // end.
    static const QByteArray tokens[]
        = { "<BODY", "<BOD", "r>", "r", ">", "</", "<", "/", "BODY", "<br><h1>L", "\n<b>Warni",
              "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xFF", "\xC3", "\xE2\x82",
              "\xED\xA0\x80", "\xEF\xBB\xBF", "\x80", "\n", "\r\n", "ab", "center", "<html>" };
    QByteArray bytes;
    // Between 0 and 39 pieces, so an empty reply is among the cases.
    const int count = random.bounded(40);
    for (int i = 0; i < count; ++i) {
        // About one piece in six is a single random byte, which adds noise the token list does not
        // cover.
        if (random.bounded(6) == 0)
            bytes.append(char(random.bounded(256)));
        else
            bytes.append(tokens[random.bounded(int(std::size(tokens)))]);
    }
    return bytes;
}
} // namespace

using LoginReply::Verdict;
// Needed so Verdict can be a QTest data column and pass through QFETCH.
Q_DECLARE_METATYPE(LoginReply::Verdict)

class tst_LoginReply : public QObject
{
    Q_OBJECT

private slots:
    void verdict_data()
    {
        // The raw reply text, the verdict expected from it, and the key expected from it. A null
        // key stands for a reply that gives no verdict yet.
        QTest::addColumn<QString>("reply");
        QTest::addColumn<Verdict>("verdict");
        QTest::addColumn<QString>("key");

        // Each key here is exactly the nine characters that follow r> after <BODY.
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
        QTest::newRow("database down, CRLF line ends")
            << "<BODY><center>\r\n<b>Warning</b>: mysql_connect()</center>" << Verdict::DatabaseDown
            << "\r\n<b>Warni";
        // Only a CR followed by LF is taken as the database-down line end. A lone CR stays in the
        // key, so this reply is judged incorrect.
        QTest::newRow("a lone carriage return is kept exact")
            << "<BODY><center>\r<b>Warning</b></center>" << Verdict::Incorrect << "\r<b>Warni";
        // Ten characters, CR LF plus eight more, do not match the correct key, so a correct page
        // after CRLF is incorrect.
        QTest::newRow("only the database-down key takes a carriage return")
            << "<BODY><center>\r\n<br><h1>Logged in</h1>" << Verdict::Incorrect << "\r\n<br><h1>";
        // A piece shorter than the key closes early at </, and the key expected here has two line
        // feeds after it.
        QTest::newRow("short piece ends in line feeds")
            << "<BODY><center>No</center>" << Verdict::Incorrect << "No\n\n";
        QTest::newRow("empty piece") << "<BODY><center></center>" << Verdict::Incorrect << "\n\n";
        // A null key, not an empty one. The empty reply stalls because no r> ever arrives.
        QTest::newRow("empty reply stalls") << "" << Verdict::Stalled << QString();
        QTest::newRow("no r> after the body stalls")
            << "<HTML><BODY><p>hello</p></BODY>" << Verdict::Stalled << QString();
        // The search for r> starts after the first <BODY, so the r> inside <header> does not
        // count.
        QTest::newRow("r> before the body is skipped")
            << "<header><BODY><center><br><h1>L</h1>" << Verdict::Correct << "<br><h1>L";
        // The body marker is matched case for case. With no <BODY, the search starts at the
        // beginning and finds the r> closing <header> first.
        QTest::newRow("lower-case body reads from the start")
            << "<html><header>x</header><body><center><br><h1>Logged in</h1></center></body>"
            << Verdict::Incorrect << "x\n\n";
        QTest::newRow("no body tag reads from the start")
            << "<center><br><h1>Logged in</h1></center>" << Verdict::Correct << "<br><h1>L";
        // An r> with no </ after it gives an empty but non-null key, which is judged incorrect
        // rather than stalled.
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
        // QCOMPARE treats null and empty QStrings as equal, so this separate check is what tells a
        // stalled reply from an empty key.
        QCOMPARE(LoginReply::key(reply).isNull(), key.isNull());
        QCOMPARE(LoginReply::verdict(reply), verdict);
        // Indexed by the enum's underlying value, so this array must keep the order in which
        // Verdict declares its values.
        const char* status[]
            = { "Checking Ladder Name and Password", "Ladder mySQL down. Try Again Later.",
                  "Password Correct... Initializing...", "Password InCorrect" };
        QCOMPARE(LoginReply::statusText(verdict), QLatin1String(status[int(verdict)]));
    }

    // The scanner must agree with the reader of the whole decoded text, wherever the chunk
    // boundaries fall.
    void scannerAgreesWithTheWholeText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Rows where a marker, a CRLF, a close or a multi-byte character can be cut at any byte.
        QTest::newRow("markers split everywhere") << QByteArray("xr></<BODY r>r><br><h1>Lo</b>");
        QTest::newRow("r> before the body, body later")
            << QByteArray("<p>r>abc</p><BODY><center>\n<b>Warning</b>");
        QTest::newRow("CRLF database-down key split everywhere")
            << QByteArray("<BODY><center>\r\n<b>Warning</b>");
        QTest::newRow("close split across chunks")
            << QByteArray("<BODY>r>abcdefghijklmnopqrstuvwxyz<</x>");
        // The byte order mark lands right at the start of the key, where a decoder that treats it
        // specially would disagree with whole-text decoding.
        QTest::newRow("byte order mark right after r>") << QByteArray("<BODY>r>\xEF\xBB\xBF"
                                                                      "abc</");
        // 500 stray lead bytes decode to many replacement characters, far more than the key
        // length, before the close arrives.
        QTest::newRow("a piece far longer than the key")
            << (QByteArray("<BODY>r>") + QByteArray(500, '\xE2') + "</");
        QTest::newRow("four-byte characters in the key")
            << QByteArray("<BODY>r>\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80"
                          "\xF0\x9F\x98\x80\xF0\x9F\x98\x80</");
        QTest::newRow("cut-off character before the close") << QByteArray("<BODY>r>ab\xE2\x82</");
        QTest::newRow("no body tag, two r>") << QByteArray("r>one</ r>two</");
        QTest::newRow("only r>") << QByteArray("r>");
    }

    // The expected key comes from the text decoded in one go. Every piece size from 1 to the whole
    // length must then give the same key and the same nullness.
    void scannerAgreesWithTheWholeText()
    {
        QFETCH(QByteArray, bytes);
        const QString expected = LoginReply::key(QString::fromUtf8(bytes));
        for (int piece = 1; piece <= bytes.size(); ++piece) {
            const QString key = scanned(bytes, { piece });
            QCOMPARE(key, expected);
            QCOMPARE(key.isNull(), expected.isNull());
        }
    }

    void scannerAgreesOnRandomReplies()
    {
        // A fresh seed on each run, printed on failure so that a failing case can be replayed.
        const quint32 seed = QRandomGenerator::global()->generate();
        QRandomGenerator random(seed);
        for (int round = 0; round < 20000; ++round) {
            const QByteArray bytes = randomReply(random);
            QList<int> pieces;
            // One to four piece sizes, each either small (1 to 4) or large (1 to 100), cycled by
            // scanned.
            for (int i = 0, n = 1 + random.bounded(4); i < n; ++i)
                pieces << 1 + random.bounded(random.bounded(2) ? 4 : 100);
            const QString expected = LoginReply::key(QString::fromUtf8(bytes));
            const QString key = scanned(bytes, pieces);
            // Null and empty are checked separately here too. The failure message percent-encodes
            // the bytes, so invalid UTF-8 can be shown and copied.
            if (key != expected || key.isNull() != expected.isNull())
                QFAIL(qPrintable(QStringLiteral("seed %1, reply %2: %3 instead of %4")
                                     .arg(seed)
                                     .arg(QString::fromLatin1(bytes.toPercentEncoding()),
                                         key.toHtmlEscaped(), expected.toHtmlEscaped())));
        }
    }

    void scannerSettlesOnlyWhenNothingCanChangeTheKey()
    {
        LoginReply::Scanner scanner;
        scanner.feed("r>no</p>");
        // Not settled, because a later <BODY would restart the search past this r>.
        QVERIFY(!scanner.settled()); // a body tag may still come and move the search
        scanner.feed("<BODY><center><br><h1>L");
        // The key's nine characters are all in, but no </ has been seen yet.
        QVERIFY(!scanner.settled()); // the close may still not come
        scanner.feed("ogged in</h1>");
        QVERIFY(scanner.settled());
        // Fed after settling, this would move the key if it were still read, so the comparison
        // shows that the scanner ignores input once settled.
        scanner.feed("<BODY>r>other</");
        QCOMPARE(scanner.key(), LoginReply::txtLoginCorrect);
    }
};

// No widgets are built, so the GUI-less entry point is enough.
QTEST_GUILESS_MAIN(tst_LoginReply)
#include "tst_loginreply.moc"
