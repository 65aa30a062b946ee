// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "base/AuthDialog.h"
#include "base/LiveStatus.h"
#include "base/PasswordBox.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {
// What reached the bus: each event's kind and text, recorded beneath the program's own handler.
struct Heard
{
    // Kept for every event, so a test can match events to its own widget by pointer.
    QAccessible::Event type;
    const QObject* object;
    QString text;
    QString name;
};
// A global, because the update handler is a plain function pointer and cannot capture.
QList<Heard> heard;

void record(QAccessibleEvent* event)
{
    // Text and name start empty and stay so for event kinds other than the three text kinds.
    Heard h { event->type(), event->object(), {}, {} };
    switch (event->type()) {
    case QAccessible::TextInserted:
        h.text = static_cast<QAccessibleTextInsertEvent*>(event)->textInserted();
        break;
    case QAccessible::TextRemoved:
        h.text = static_cast<QAccessibleTextRemoveEvent*>(event)->textRemoved();
        break;
    case QAccessible::TextUpdated: {
        const auto* updated = static_cast<QAccessibleTextUpdateEvent*>(event);
        // Removed and inserted text are joined, so a password letter in either part fails the
        // check.
        h.text = updated->textRemoved() + updated->textInserted();
        break;
    }
    default:
        break;
    }
    // Takes the object's accessible name only when the event has an interface.
    if (QAccessibleInterface* iface = event->accessibleInterface())
        h.name = iface->text(QAccessible::Name);
    heard.append(h);
}
} // namespace

// What screen readers are sent of password boxes and status lines.
class tst_AccessibleMarks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Skips the whole class with the given reason when the environment says the accessibility
        // bus cannot run.
        if (qEnvironmentVariableIsSet("RUNGSMITH_ATSPI_MISSING"))
            QSKIP(qPrintable(QStringLiteral("the accessibility bus cannot run here: ")
                + qEnvironmentVariable("RUNGSMITH_ATSPI_MISSING")));
        // Installed before the wait, so every event from this point on is recorded.
        QAccessible::installUpdateHandler(record);
        // Qt joins the bus a moment after the start.
        QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 20000);
    }
    void init() { heard.clear(); }

    // Typing, deleting, pasting over and setting a password: the bus hears only the mask.
    void passwordNeverHeard_data()
    {
        QTest::addColumn<bool>("siteDialog");
        QTest::newRow("password box") << false;
        QTest::newRow("site and proxy password dialog") << true;
    }
    void passwordNeverHeard()
    {
        QFETCH(bool, siteDialog);
        QLineEdit plain;
        std::unique_ptr<AuthDialog> dialog;
        QLineEdit* box = nullptr;
        if (siteDialog) {
            dialog = std::make_unique<AuthDialog>(QStringLiteral("example.org:80"),
                QStringLiteral("realm"), false, false, nullptr);
            // Found by its object name, so the test fails rather than passing if the dialog's
            // password box is renamed.
            box = dialog->findChild<QLineEdit*>(QStringLiteral("txtPassword"));
            QVERIFY(box);
            dialog->show();
        } else {
            box = new QLineEdit(&plain);
            PasswordBox::make(box);
            plain.show();
        }
        QCOMPARE(box->echoMode(), QLineEdit::Password);
        box->setFocus();
        // Typing, backspace, an insert over the selection and setText each raise text events; at
        // least four are expected below.
        QTest::keyClicks(box, QStringLiteral("hunter"));
        QTest::keyClick(box, Qt::Key_Backspace);
        box->selectAll();
        box->insert(QStringLiteral("qx"));
        box->setText(QStringLiteral("zebra"));
        QCOMPARE(box->text(), QStringLiteral("zebra"));

        int textEvents = 0;
        for (const Heard& h : std::as_const(heard)) {
            if (h.object != box)
                continue;
            if (h.type == QAccessible::TextInserted || h.type == QAccessible::TextRemoved
                || h.type == QAccessible::TextUpdated)
                ++textEvents;
            // Every input used is lowercase, so any letter a to z in a heard text means the
            // password leaked rather than the mask.
            QVERIFY2(!h.text.contains(QRegularExpression(QStringLiteral("[a-z]"))),
                qPrintable(QStringLiteral("heard %1").arg(h.text)));
        }
        // The mask still goes out, as a browser's password box sends it.
        QVERIFY(textEvents >= 4);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(box);
        QVERIFY(iface && iface->textInterface());
        // The text read through the interface afterwards must also hide the final "zebra".
        QVERIFY(!iface->textInterface()->text(0, 5).contains(QLatin1Char('z')));
        QVERIFY(!iface->text(QAccessible::Value).contains(QLatin1Char('z')));
    }

    // An ordinary box beside them is heard as it is.
    void plainBoxHeard()
    {
        QLineEdit box;
        box.show();
        box.setFocus();
        QTest::keyClicks(&box, QStringLiteral("abc"));
        bool found = false;
        for (const Heard& h : std::as_const(heard))
            found = found || (h.object == &box && h.text == QLatin1String("c"));
        QVERIFY(found);
    }

    // Each new text of a status line is sent as a notification of its own, which keeps it.
    void statusLineAnnounced()
    {
        QWidget window;
        auto* label = new QLabel(&window);
        LiveStatus::mark(label);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Cleared after the window is exposed, so its own show events are not counted.
        heard.clear();
        label->setText(QStringLiteral("Checking"));
        label->setText(QStringLiteral("Password InCorrect"));
        QList<const QObject*> shown;
        for (const Heard& h : std::as_const(heard)) {
            if (h.type == QAccessible::ObjectShow)
                shown.append(h.object);
        }
        // Two texts give two separate notification objects, one for each setText.
        QCOMPARE(shown.size(), 2);
        QCOMPARE(QAccessible::queryAccessibleInterface(const_cast<QObject*>(shown[0]))->role(),
            QAccessible::Notification);
        QCOMPARE(QAccessible::queryAccessibleInterface(const_cast<QObject*>(shown[0]))
                     ->text(QAccessible::Name),
            QStringLiteral("Checking"));
        QCOMPARE(QAccessible::queryAccessibleInterface(const_cast<QObject*>(shown[1]))
                     ->text(QAccessible::Name),
            QStringLiteral("Password InCorrect"));
        // The label itself keeps the status bar role; only the notifications carry the text.
        QCOMPARE(QAccessible::queryAccessibleInterface(label)->role(), QAccessible::StatusBar);
    }
};

QTEST_MAIN(tst_AccessibleMarks)
#include "tst_accessiblemarks.moc"
