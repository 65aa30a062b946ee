// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "Html.h"

#include <QtTest>

using league::Html;

// The pages' markup type: text escaped as it is made, placeholders filled once.
class TestHtml : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives a text and the exact markup Html::text must turn it into, checked by
    // textIsEscaped.
    void textIsEscaped_data();
    void textIsEscaped();
    void argFillsInOnePass_data();
    void argFillsInOnePass();
};

void TestHtml::textIsEscaped_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("markup");

    // All five markup characters become entities: the double quote as &quot; and the single quote
    // as the numeric &#39;.
    QTest::newRow("markup characters")
        << QStringLiteral("<b a=\"1\" b='2'>&</b>")
        << QStringLiteral("&lt;b a=&quot;1&quot; b=&#39;2&#39;&gt;&amp;&lt;/b&gt;");
    // An entity in the text is not passed through; its ampersand is escaped, so a reader sees the
    // characters "&#183;" and not a middle dot.
    QTest::newRow("an entity stays text")
        << QStringLiteral("&#183;") << QStringLiteral("&amp;#183;");
    // C0 controls and DEL become U+FFFD, while tab and newline are kept as they are.
    QTest::newRow("control characters")
        << QStringLiteral("a\u0001b\u007Fc\td\ne") << QStringLiteral("a\uFFFDb\uFFFDc\td\ne");
    // The non-characters U+FFFE and U+FFFF are replaced by U+FFFD like the controls.
    QTest::newRow("non-characters")
        << QStringLiteral("x\uFFFEy\uFFFF") << QStringLiteral("x\uFFFDy\uFFFD");
    // Letters beyond ASCII, the Kelvin sign included, pass through unchanged, neither turned into
    // entities nor normalised.
    QTest::newRow("letters beyond ASCII")
        << QStringLiteral("J\u00FCrgen \u212A") << QStringLiteral("J\u00FCrgen \u212A");
}

void TestHtml::textIsEscaped()
{
    QFETCH(QString, text);
    QFETCH(QString, markup);
    QCOMPARE(Html::text(text).markup(), markup);
}

void TestHtml::argFillsInOnePass_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("markup");

    // %1 appears twice in the template, so both places get the first value.
    QTest::newRow("plain") << QStringLiteral("alice") << QStringLiteral("Demo Ladder")
                           << QStringLiteral("<p>alice is on the Demo Ladder; alice.</p>");
    // Chained QString::arg would fill the name's own %2 with the ladder.
    QTest::newRow("a placeholder in a value stays text")
        << QStringLiteral("100%2 %1") << QStringLiteral("Demo")
        << QStringLiteral("<p>100%2 %1 is on the Demo; 100%2 %1.</p>");
    // The template's own tags stay as written, while the values, wrapped by Html::text, arrive
    // escaped.
    QTest::newRow("markup in a value is escaped")
        << QStringLiteral("<i>") << QStringLiteral("&")
        << QStringLiteral("<p>&lt;i&gt; is on the &amp;; &lt;i&gt;.</p>");
}

void TestHtml::argFillsInOnePass()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, markup);

    // Both values go in through a single arg call, so a %1 or %2 inside a value is never filled
    // again.
    const Html html
        = Html::literal("<p>%1 is on the %2; %1.</p>").arg(Html::text(first), Html::text(second));
    QCOMPARE(html.markup(), markup);
    // toUtf8 must carry the same markup, so decoding it back gives the identical string.
    QCOMPARE(QString::fromStdString(html.toUtf8()), markup);
}

QTEST_GUILESS_MAIN(TestHtml)

#include "tst_html.moc"
