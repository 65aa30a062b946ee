// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "base/FormDialog.h"
#include "base/Sites.h"
#include "signin/frmLogin.h"
#include "signin/frmLoginHelp.h"
#include "signin/frmLogoff.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <memory>

namespace {
using Factory = std::function<FormDialog*()>;
// Maps each window name used in the rows to a function that builds that dialog, and the caller
// owns what it returns. The map is built once, on first use.
const QMap<QString, Factory>& factories()
{
    static const QMap<QString, Factory> all = {
        { QStringLiteral("frmLogin"),
            [] {
                return new frmLogin;
            } },
        { QStringLiteral("frmLoginHelp"),
            [] {
                return new frmLoginHelp;
            } },
        { QStringLiteral("frmLogoff"),
            [] {
                return new frmLogoff;
            } },
    };
    return all;
}

// "name caption" for each control the Tab key reaches, in order, from the first.
QStringList tabOrder(QWidget* dialog)
{
    QStringList order;
    // Follows the focus chain from the dialog until it comes round to the dialog again. It keeps
    // only controls that take Tab focus and would be visible with the dialog. A button adds its
    // text, mnemonic ampersand and all, so OK shows as cmdOK &OK.
    for (QWidget* w = dialog->nextInFocusChain(); w && w != dialog; w = w->nextInFocusChain()) {
        if (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(dialog))
            continue;
        auto* button = qobject_cast<QAbstractButton*>(w);
        order << w->objectName() + (button ? QLatin1Char(' ') + button->text() : QString());
    }
    return order;
}
} // namespace

// The dialogs of the sign-in as designed: titles, captions, the order Tab walks, and what Enter
// and Esc press.
class tst_Dialogs : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before any row, so every dialog is built with the default sites current.
    void initTestCase() { Sites::setCurrent(Sites::defaults()); }

    void design_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("tabs");
        QTest::addColumn<QString>("enter"); // the button Enter presses from the first control
        QTest::addColumn<QString>("escape"); // the button Esc presses, if any
        QTest::addColumn<bool>("escapeCloses"); // a dialog with nothing to cancel closes
        QTest::newRow("login") << "frmLogin"
                               << "Zorvik Rungsmith v3.2 Login"
                               << QStringList { "txtName", "txtPass", "txtLadder", "cmdOK &OK",
                                      "cmdCancel C&ancel", "cmdJoin Join", "cmdHelp Help",
                                      "chkSave Save Info" }
                               << "cmdOK"
                               << "cmdCancel" << false;
        QTest::newRow("log off") << "frmLogoff"
                                 << "Are You Sure?" << QStringList { "Command1 No", "Command2 Yes" }
                                 << "Command1"
                                 << "" << false;
        QTest::newRow("login help") << "frmLoginHelp"
                                    << "Login Help" << QStringList() << ""
                                    << "" << true;
    }

    void design()
    {
        QFETCH(QString, window);
        QFETCH(QString, title);
        QFETCH(QStringList, tabs);
        QFETCH(QString, enter);
        QFETCH(QString, escape);
        QFETCH(bool, escapeCloses);
        // The name comes from the row, so it is always one of the factories. The dialog is deleted
        // when the row ends.
        const std::unique_ptr<FormDialog> dialog(factories().value(window)());
        QCOMPARE(dialog->windowTitle(), title);
        QCOMPARE(tabOrder(dialog.get()), tabs);

        // Every button is watched and none acts, so pressing one has no effect beyond the spy.
        QMap<QString, std::shared_ptr<QSignalSpy>> clicks;
        for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
            // Dropping every receiver of clicked first leaves the spy added next as the button's
            // only listener.
            QObject::disconnect(button, &QAbstractButton::clicked, nullptr, nullptr);
            // QSignalSpy cannot be copied, so each one sits in the map through a shared pointer,
            // keyed by the button's object name.
            clicks.insert(button->objectName(),
                std::make_shared<QSignalSpy>(button, &QAbstractButton::clicked));
        }
        // Returns the names of the buttons clicked since the last call, in the map's alphabetical
        // key order and joined by spaces, or an empty string for none. It then clears every spy,
        // so each key press is judged on its own.
        const auto pressed = [&clicks] {
            QStringList names;
            for (auto it = clicks.cbegin(); it != clicks.cend(); ++it) {
                if (!it.value()->isEmpty())
                    names << it.key();
                it.value()->clear();
            }
            return names.join(QLatin1Char(' '));
        };
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        // With no Tab stop, as in the login help, the keys go to the dialog itself. Otherwise they
        // go to the control named by the first entry's text before its first space.
        QWidget* first = tabs.isEmpty()
            ? dialog.get()
            : dialog->findChild<QWidget*>(tabs.first().section(QLatin1Char(' '), 0, 0));
        first->setFocus();
        // Return is sent first and Escape second, both to the same control.
        QTest::keyClick(first, Qt::Key_Return);
        QCOMPARE(pressed(), enter);
        QTest::keyClick(first, Qt::Key_Escape);
        QCOMPARE(pressed(), escape);
        // Only a dialog with nothing to cancel may be hidden by Esc. The others stay open because
        // their buttons no longer act.
        QCOMPARE(dialog->isVisible(), !escapeCloses);
    }
};

QTEST_MAIN(tst_Dialogs)
#include "tst_dialogs.moc"
