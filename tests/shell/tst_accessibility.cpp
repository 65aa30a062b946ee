// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "FixedWindows.h"
#include "WindowTables.h"

#include "base/AuthDialog.h"
#include "signin/LoginReply.h"
#include "web/FindBar.h"
#include "web/OtherProgramLink.h"
#include "web/ScriptDialog.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QUrl>
#include <functional>
#include <memory>

namespace {
using Factory = FixedWindows::Factory;

// What a page's view adds: its find bar, open on a search, and the dialogs a page raises.
const QList<QPair<const char*, Factory>>& pageWindows()
{
    // Built once on first call; each factory returns a new top-level widget with no parent, which
    // the caller then owns and deletes.
    static const QList<QPair<const char*, Factory>> windows = {
        { "FindBar",
            [] {
                // The bar lives in a bare holder, and the holder is what the tests treat as the
                // window, so findChild on the holder reaches the bar's findText, findCount and the
                // other controls.
                auto* holder = new QWidget;
                auto* bar = new FindBar(nullptr, holder);
                // Opening the bar and filling its box and count puts it in the state of a search,
                // so namesAndRoles can expect the count "3 of 12" as the status line's name.
                bar->open();
                bar->box()->setText(QStringLiteral("Zorvik"));
                bar->count()->setText(QStringLiteral("3 of 12"));
                return holder;
            } },
        { "ScriptDialog",
            [] {
                return new ScriptDialog(ScriptDialog::Kind::Prompt, QStringLiteral("127.0.0.1"),
                    QStringLiteral("Your rating?"), QStringLiteral("1500"), true, nullptr);
            } },
        { "OtherProgramLink",
            [] {
                return OtherProgramLink::ask(QUrl(QStringLiteral("steam://run/440")),
                    QStringLiteral("127.0.0.1:18080"), nullptr);
            } },
        { "AuthDialog",
            [] {
                return new AuthDialog(QStringLiteral("127.0.0.1:18080"), QStringLiteral("Members"),
                    false, true, nullptr);
            } },
    };
    // The same static list is returned on every call, so a row index stored by a _data function
    // still points at the same window when its test runs.
    return windows;
}

// The fixed windows, the browser window and the windows it opens.
const QList<QPair<const char*, Factory>>& windows()
{
    // The order is the fixed windows, then the browser, then the page windows;
    // WindowTables::addRows and windowIndex both rely on this one order.
    static const auto all = FixedWindows::all() + FixedWindows::browser() + pageWindows();
    return all;
}

// This is a linear search comparing C strings with qstrcmp. It returns the first window with that
// name, or -1 when none matches, which the callers check with QVERIFY before calling at().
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
    // Only these six roles must carry a name; static text, status bars and progress bars are
    // checked by name only where namesAndRoles lists them.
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

// This is a depth-first walk of the accessibility tree that appends "objectName/role" for each
// control with no name, with the role in hex. For example, a nameless push button called cmdOK
// gives "cmdOK/2b".
void walk(QWidget* window, QAccessibleInterface* node, QStringList* nameless)
{
    // Qt's own hidden parts, such as a toolbar's overflow button, are not shown to anyone.
    auto* widget = qobject_cast<QWidget*>(node->object());
    // Nodes that are not widgets are still walked. The window itself is exempt because it may
    // never have been shown, while isVisibleTo judges its children relative to it, so this also
    // works on an unshown window.
    if (widget && widget != window && !widget->isVisibleTo(window))
        return;
    // The name is trimmed first, so a name made only of spaces counts as missing.
    if (isControl(node->role()) && node->text(QAccessible::Name).trimmed().isEmpty())
        *nameless << node->object()->objectName() + QLatin1Char('/')
                + QString::number(node->role(), 16);
    // A combo box's own editor and list are its parts, not controls of the window.
    if (node->role() == QAccessible::ComboBox)
        return;
    // Null children are skipped and do not count as nameless.
    for (int i = 0; i < node->childCount(); ++i) {
        if (QAccessibleInterface* child = node->child(i))
            walk(window, child, nameless);
    }
}

// What a screen reader says a control is: on Linux Qt names a combo box by its value and points
// to its label through a relation instead.
QString heard(QAccessibleInterface* iface)
{
    // A combo box's name comes from the first Label relation, with colons removed and spaces
    // trimmed, so a label "Type:" gives "Type". With no relation the result is empty and the
    // comparison fails.
    if (iface->role() == QAccessible::ComboBox) {
        const auto labels = iface->relations(QAccessible::Label);
        return labels.isEmpty()
            ? QString()
            : labels.first().first->text(QAccessible::Name).remove(QLatin1Char(':')).trimmed();
    }
    return iface->text(QAccessible::Name);
}

// findChild searches all descendants by objectName. The result is null when no such widget exists,
// and namesAndRoles then fails its QVERIFY.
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

    // The columns must match what WindowTables::addRows appends to each row: a factory and a flag,
    // which is passed here as false.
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
        // The unique_ptr deletes the window at the end of each row, so no window outlives its row.
        const std::unique_ptr<QWidget> form = WindowTables::make(factory, shown);
        QStringList nameless;
        // The walk starts at the window's own interface, and any nameless controls are listed in
        // the failure message.
        walk(form.get(), QAccessible::queryAccessibleInterface(form.get()), &nameless);
        QVERIFY2(nameless.isEmpty(), qPrintable(nameless.join(QStringLiteral(", "))));
    }

    void namesAndRoles_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("name");
        // Each row is titled "window control", such as "frmLogin txtName", and the role is carried
        // and compared as an int.
        const auto row = [](const char* window, const char* control, QAccessible::Role role,
                             const QString& name) {
            QTest::addRow("%s %s", window, control)
                << QString::fromLatin1(window) << QString::fromLatin1(control) << int(role) << name;
        };
        row("frmLogin", "txtName", QAccessible::EditableText, "Ladder Name");
        row("frmLogin", "txtPass", QAccessible::EditableText, "Password");
        row("frmLogin", "txtLadder", QAccessible::EditableText, "Ladder code");
        row("frmLogin", "Label1", QAccessible::StaticText, "http://127.0.0.1:18080/");
        // The expected name follows the LoginReply::IdleText constant, so a change to that text
        // keeps this row in step.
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
        row("DownloadsList", "download-1", QAccessible::Client, "standings.pdf");
        row("DownloadsList", "barProgress", QAccessible::ProgressBar, "Progress of standings.pdf");
        row("DownloadsList", "cmdCancel", QAccessible::PushButton, "Cancel");
        row("DownloadsList", "cmdOpenFolder", QAccessible::PushButton, "Open folder");
        row("FindBar", "findText", QAccessible::EditableText, "Find in page");
        row("FindBar", "findCount", QAccessible::StatusBar, "3 of 12");
        row("FindBar", "findPrevious", QAccessible::PushButton, "Previous");
        row("FindBar", "findNext", QAccessible::PushButton, "Next");
        row("FindBar", "findClose", QAccessible::PushButton, "Close");
        row("ScriptDialog", "txtValue", QAccessible::EditableText, "Answer");
        row("ScriptDialog", "chkSilence", QAccessible::CheckBox,
            "Don't let this page show more dialogs");
        row("AuthDialog", "txtUser", QAccessible::EditableText, "Name");
        row("AuthDialog", "txtPassword", QAccessible::EditableText, "Password");
    }
    void namesAndRoles()
    {
        QFETCH(QString, window);
        QFETCH(QString, control);
        QFETCH(int, role);
        QFETCH(QString, name);
        // The qPrintable buffer only has to live for this call, because windowIndex uses it only
        // while it searches.
        const int index = windowIndex(qPrintable(window));
        QVERIFY(index >= 0);
        // The factory is called directly, so the window is never shown; the names and roles must
        // hold before any display.
        const std::unique_ptr<QWidget> form(windows().at(index).second());
        // The :: is needed because the QString named control, declared above, hides the helper
        // function of the same name.
        QAccessibleInterface* iface = ::control(form.get(), qPrintable(control));
        QVERIFY(iface);
        QCOMPARE(int(iface->role()), role);
        // Comparing what heard() returns, not the raw Name, judges combo boxes by their label.
        QCOMPARE(heard(iface), name);
    }

    // A screen reader lists a program's windows by their role: a plain widget made a window
    // came out as a pane.
    void windowsAreWindows_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("role");
        // Both the browser and the downloads list must come out as a Window, and the two dialogs
        // as a Dialog.
        QTest::newRow("frmBrowser") << QStringLiteral("frmBrowser") << int(QAccessible::Window);
        QTest::newRow("DownloadsList")
            << QStringLiteral("DownloadsList") << int(QAccessible::Window);
        QTest::newRow("frmLogin") << QStringLiteral("frmLogin") << int(QAccessible::Dialog);
        QTest::newRow("ScriptDialog") << QStringLiteral("ScriptDialog") << int(QAccessible::Dialog);
    }
    void windowsAreWindows()
    {
        QFETCH(QString, window);
        QFETCH(int, role);
        const int index = windowIndex(qPrintable(window));
        QVERIFY(index >= 0);
        const std::unique_ptr<QWidget> form(windows().at(index).second());
        QCOMPARE(int(QAccessible::queryAccessibleInterface(form.get())->role()), role);
    }

    // The sign-in verdict reaches a screen reader as the new name of a status line.
    void loginVerdictIsAnnounced()
    {
        // The window is built on the stack and never shown; the label's name is checked without a
        // display.
        frmLogin login;
        auto* status = login.findChild<QLabel*>(QStringLiteral("lblLogin"));
        QVERIFY(status);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(status);
        QCOMPARE(iface->role(), QAccessible::StatusBar);

        // QLabel reports the change of its name; the status line's name is its text.
        status->setText(QStringLiteral("Password Correct"));
        // The interface's name follows setText at once, so the new verdict is what a screen reader
        // is given.
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Password Correct"));
    }
};

QTEST_MAIN(tst_Accessibility)
#include "tst_accessibility.moc"
