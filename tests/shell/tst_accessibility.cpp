// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "FixedWindows.h"
#include "WindowTables.h"

#include "signin/LoginReply.h"

#include <QAccessible>
#include <QLabel>
#include <QTest>
#include <functional>
#include <memory>

namespace {
using Factory = FixedWindows::Factory;

// The fixed windows, the browser window and the windows it opens.
const QList<QPair<const char*, Factory>>& windows()
{
    static const auto all = FixedWindows::all() + FixedWindows::browser();
    return all;
}

int windowIndex(const char* name)
{
    for (int i = 0; i < windows().size(); ++i) {
        if (qstrcmp(windows().at(i).first, name) == 0)
            return i;
    }
    return -1;
}

// Roles a user acts on, and so must hear named.
bool isControl(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::EditableText:
    case QAccessible::ComboBox:
    case QAccessible::ButtonMenu:
        return true;
    default:
        return false;
    }
}

void walk(QWidget* window, QAccessibleInterface* node, QStringList* nameless)
{
    // Qt's own hidden parts, such as a toolbar's overflow button, are not shown to anyone.
    auto* widget = qobject_cast<QWidget*>(node->object());
    if (widget && widget != window && !widget->isVisibleTo(window))
        return;
    if (isControl(node->role()) && node->text(QAccessible::Name).trimmed().isEmpty())
        *nameless << node->object()->objectName() + QLatin1Char('/')
                + QString::number(node->role(), 16);
    // A combo box's own editor and list are its parts, not controls of the window.
    if (node->role() == QAccessible::ComboBox)
        return;
    for (int i = 0; i < node->childCount(); ++i) {
        if (QAccessibleInterface* child = node->child(i))
            walk(window, child, nameless);
    }
}

// What a screen reader says a control is: on Linux Qt names a combo box by its value and points
// to its label through a relation instead.
QString heard(QAccessibleInterface* iface)
{
    if (iface->role() == QAccessible::ComboBox) {
        const auto labels = iface->relations(QAccessible::Label);
        return labels.isEmpty()
            ? QString()
            : labels.first().first->text(QAccessible::Name).remove(QLatin1Char(':')).trimmed();
    }
    return iface->text(QAccessible::Name);
}

QAccessibleInterface* control(QWidget* window, const char* name)
{
    auto* widget = window->findChild<QWidget*>(QLatin1String(name));
    return widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
}
} // namespace

// What a screen reader hears of each window: every control named, text boxes by their captions.
class tst_Accessibility : public QObject
{
    Q_OBJECT

    QStringList m_log;

private slots:
    void initTestCase() { WindowTables::setUp(&m_log); }

    void everyControlIsNamed_data()
    {
        QTest::addColumn<WindowTables::Factory>("factory");
        QTest::addColumn<bool>("shown");
        WindowTables::addRows(windows(), false);
    }
    void everyControlIsNamed()
    {
        QFETCH(WindowTables::Factory, factory);
        QFETCH(bool, shown);
        const std::unique_ptr<QWidget> form = WindowTables::make(factory, shown);
        QStringList nameless;
        walk(form.get(), QAccessible::queryAccessibleInterface(form.get()), &nameless);
        QVERIFY2(nameless.isEmpty(), qPrintable(nameless.join(QStringLiteral(", "))));
    }

    void namesAndRoles_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("name");
        const auto row = [](const char* window, const char* control, QAccessible::Role role,
                             const QString& name) {
            QTest::addRow("%s %s", window, control)
                << QString::fromLatin1(window) << QString::fromLatin1(control) << int(role) << name;
        };
        row("frmLogin", "txtName", QAccessible::EditableText, "Ladder Name");
        row("frmLogin", "txtPass", QAccessible::EditableText, "Password");
        row("frmLogin", "txtLadder", QAccessible::EditableText, "Ladder code");
        row("frmLogin", "Label1", QAccessible::StaticText, "http://127.0.0.1:18080/");
        row("frmLogin", "lblLogin", QAccessible::StatusBar, LoginReply::IdleText);
        row("frmLogin", "cmdOK", QAccessible::PushButton, "OK");
        row("frmLogin", "chkSave", QAccessible::CheckBox, "Save Info");
        row("frmReport", "txtRptOpp", QAccessible::EditableText, "Opponent");
        row("frmReport", "cmdRptReport", QAccessible::PushButton, "Report Loss");
        row("frmChallange", "txtChallange", QAccessible::EditableText, "Opponent");
        row("frmFind", "txtFindName", QAccessible::EditableText, "Name");
        row("frmDaily", "txtDailyName", QAccessible::EditableText, "Name");
        row("frmTourney", "txtTourney", QAccessible::EditableText, "Tourney number");
        row("frmTourney", "Combo1", QAccessible::ComboBox, "Type");
        row("frmTourney", "Command6", QAccessible::PushButton, "Go To Tourney");
        row("frmBrowser", "cboAddress", QAccessible::ComboBox, "Address");
        row("frmLogoff", "Command2", QAccessible::PushButton, "Yes");
        row("TourneyPanel", "cmdUp", QAccessible::PushButton, "Up");
        row("TourneyPanel", "cmdDown", QAccessible::PushButton, "Down");
        row("TourneyPanel", "cmdTPairings", QAccessible::PushButton, "Pairings");
    }
    void namesAndRoles()
    {
        QFETCH(QString, window);
        QFETCH(QString, control);
        QFETCH(int, role);
        QFETCH(QString, name);
        const int index = windowIndex(qPrintable(window));
        QVERIFY(index >= 0);
        const std::unique_ptr<QWidget> form(windows().at(index).second());
        QAccessibleInterface* iface = ::control(form.get(), qPrintable(control));
        QVERIFY(iface);
        QCOMPARE(int(iface->role()), role);
        QCOMPARE(heard(iface), name);
    }

    // The sign-in verdict reaches a screen reader as the new name of a status line.
    void loginVerdictIsAnnounced()
    {
        frmLogin login;
        auto* status = login.findChild<QLabel*>(QStringLiteral("lblLogin"));
        QVERIFY(status);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(status);
        QCOMPARE(iface->role(), QAccessible::StatusBar);

        // QLabel reports the change of its name; the status line's name is its text.
        status->setText(QStringLiteral("Password Correct"));
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Password Correct"));
    }
};

QTEST_MAIN(tst_Accessibility)
#include "tst_accessibility.moc"
