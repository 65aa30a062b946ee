// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "base/ScreenReader.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QTest>

namespace {
bool setStatus(const char* property, bool on)
{
    QDBusMessage set = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"),
        QStringLiteral("/org/a11y/bus"), QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Set"));
    set << QStringLiteral("org.a11y.Status") << QString::fromLatin1(property)
        << QVariant::fromValue(QDBusVariant(on));
    return QDBusConnection::sessionBus().call(set).type() == QDBusMessage::ReplyMessage;
}
} // namespace

// Whether the web engine starts with the tree a screen reader reads pages from.
class tst_ScreenReader : public QObject
{
    Q_OBJECT

private slots:
    void decides_data()
    {
        QTest::addColumn<bool>("screenReader");
        QTest::addColumn<bool>("busEnabled");
        QTest::addColumn<bool>("qtActive");
        QTest::addColumn<bool>("alwaysOn");
        QTest::addColumn<bool>("expected");
        QTest::newRow("nothing listens") << false << false << false << false << false;
        QTest::newRow("a screen reader started") << true << false << false << false << true;
        QTest::newRow("another assistive tool") << false << true << false << false << true;
        QTest::newRow("Qt's accessibility on") << false << false << true << false << true;
        QTest::newRow("forced by the environment") << false << false << false << true << true;
        QTest::newRow("all") << true << true << true << true << true;
    }
    void decides()
    {
        QFETCH(bool, screenReader);
        QFETCH(bool, busEnabled);
        QFETCH(bool, qtActive);
        QFETCH(bool, alwaysOn);
        QFETCH(bool, expected);
        ScreenReader::Signals heard;
        heard.screenReaderEnabled = screenReader;
        heard.busEnabled = busEnabled;
        heard.qtActive = qtActive;
        heard.alwaysOn = alwaysOn;
        QCOMPARE(ScreenReader::pagesNeedAccessibility(heard), expected);
    }

    // What the session's accessibility bus says, read as the engine starts.
    void readsTheBus_data()
    {
        QTest::addColumn<bool>("screenReader");
        QTest::addColumn<bool>("busEnabled");
        QTest::newRow("off") << false << false;
        QTest::newRow("screen reader") << true << false;
        QTest::newRow("enabled") << false << true;
        QTest::newRow("both") << true << true;
    }
    void readsTheBus()
    {
        QFETCH(bool, screenReader);
        QFETCH(bool, busEnabled);
        if (qEnvironmentVariableIsSet("RUNGSMITH_ATSPI_MISSING"))
            QSKIP(qPrintable(qEnvironmentVariable("RUNGSMITH_ATSPI_MISSING")));
        QVERIFY(setStatus("ScreenReaderEnabled", screenReader));
        QVERIFY(setStatus("IsEnabled", busEnabled));
        const ScreenReader::Signals heard = ScreenReader::listen();
        QCOMPARE(heard.screenReaderEnabled, screenReader);
        QCOMPARE(heard.busEnabled, busEnabled);
    }

    // Qt's own switch counts as soon as it is set, whatever its value.
    void readsTheEnvironment()
    {
        qunsetenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON");
        QVERIFY(!ScreenReader::listen().alwaysOn);
        qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "");
        QVERIFY(ScreenReader::listen().alwaysOn);
        qunsetenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON");
    }
};

QTEST_GUILESS_MAIN(tst_ScreenReader)
#include "tst_screenreader.moc"
