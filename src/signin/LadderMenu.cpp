// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "LadderMenu.h"

#include "RememberedLadders.h"
#include "base/AppSettings.h"
#include "base/AppState.h"
#include "base/MsgBox.h"
#include "frmLogin.h"

#include <QMessageBox>
#include <QPointer>
#include <QTimer>

namespace {
// Shared by every LadderMenu; while it is empty, forgetCurrent asks with its own message box
// instead.
LadderMenu::Asker asker;

// A name shown in a menu: an ampersand is a letter, not an access key.
QString menuText(const QString& text)
{
    // Each ampersand is doubled on a copy, so "R&D" becomes "R&&D" and the menu shows "R&D" with
    // no access key.
    return QString(text).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// A ladder is current only while signed in and when both its name and its code match; the same
// name on another code is not current.
bool isCurrent(const QString& name, const QString& code)
{
    return AppState::signedIn() && name == AppState::LadderName && code == AppState::LadderCode;
}
} // namespace

void LadderMenu::setAsker(Asker a)
{
    asker = std::move(a);
}

LadderMenu::LadderMenu(QMenu* file, QAction* before, std::function<frmLogin*()> dialog)
    : QMenu(QStringLiteral("&Switch Ladder"), file)
    , m_dialog(std::move(dialog))
{
    setObjectName(QStringLiteral("mnuFileSwitch"));
    menuAction()->setObjectName(QStringLiteral("mnuFileSwitch"));
    file->insertMenu(before, this);
    // Rebuilt at every opening, so the list follows the settings store; the call below gives the
    // menu its entries before the first opening.
    connect(this, &QMenu::aboutToShow, this, &LadderMenu::rebuild);
    rebuild();
}

void LadderMenu::rebuild()
{
    // Drops the previous build's entries, and with them the connections made to them.
    clear();
    const QList<RememberedLadders::Entry> ladders = RememberedLadders::load();
    bool anyWithoutPassword = false;
    bool currentListed = false;
    for (const RememberedLadders::Entry& e : ladders) {
        QAction* entry = addAction(menuText(RememberedLadders::caption(e)));
        entry->setCheckable(true);
        entry->setChecked(isCurrent(e.name, e.code));
        currentListed = currentListed || isCurrent(e.name, e.code);
        anyWithoutPassword = anyWithoutPassword || !e.passwordKept;
        // Copied out because the lambdas outlive the loop's entry and the local list.
        const QString name = e.name;
        const QString code = e.code;
        // Once the menu has closed, so the dialog does not open inside it.
        connect(entry, &QAction::triggered, this, [this, entry, name, code] {
            // Triggering a checkable entry toggles its check; it is set back to whether the ladder
            // is current, since the switch happens later or not at all.
            entry->setChecked(isCurrent(name, code));
            QTimer::singleShot(0, this, [this, name, code] { switchTo(name, code); });
        });
    }
    if (ladders.isEmpty())
        addAction(QStringLiteral("No ladders remembered yet"))->setEnabled(false);
    addSeparator();
    QAction* forget = addAction(QStringLiteral("&Forget This Ladder..."));
    forget->setObjectName(QStringLiteral("mnuFileForget"));
    // Forget is offered only when the signed-in ladder is on the remembered list.
    forget->setEnabled(currentListed);
    connect(forget, &QAction::triggered, this,
        [this] { QTimer::singleShot(0, this, &LadderMenu::forgetCurrent); });
    // Said once, at the foot of the list, rather than on every ladder.
    if (anyWithoutPassword)
        addAction(QStringLiteral("No keyring answered: passwords are not kept"))->setEnabled(false);
}

void LadderMenu::switchTo(const QString& name, const QString& code)
{
    if (isCurrent(name, code))
        return;
    const std::optional<RememberedLadders::Entry> entry = RememberedLadders::find(name, code);
    if (!entry)
        return;
    // The password lookup may run events, during which the menu can be deleted; self tells whether
    // it still exists afterwards.
    QPointer<LadderMenu> self(this);
    // Bounded: a slow or absent keyring gives no password, and the dialog then asks for it.
    const std::optional<QString> pass = RememberedLadders::password(*entry);
    if (!self)
        return;
    // The dialog getter may give null, and then nothing is switched.
    QPointer<frmLogin> login = m_dialog();
    if (login)
        login->switchLadder(name, pass.value_or(QString()), code);
}

void LadderMenu::forgetCurrent()
{
    const std::optional<RememberedLadders::Entry> entry
        = RememberedLadders::find(AppState::LadderName, AppState::LadderCode);
    if (!AppState::signedIn() || !entry)
        return;
    const QString question = QStringLiteral("Forget %1? Its saved password is removed too.")
                                 .arg(RememberedLadders::caption(*entry));
    bool yes = false;
    if (asker) {
        yes = asker(question);
    } else {
        // Held by QPointer because exec runs an event loop in which the parent window, and the box
        // with it, may be destroyed; deleting a null pointer then does nothing.
        QPointer<QMessageBox> box = new QMessageBox(QMessageBox::NoIcon, MsgBox::Title, question,
            QMessageBox::Yes | QMessageBox::No,
            parentWidget() ? parentWidget()->window() : nullptr);
        // No is both the default and the Escape answer, so Enter or Escape keeps the ladder.
        box->setDefaultButton(QMessageBox::No);
        box->setEscapeButton(QMessageBox::No);
        yes = box->exec() == QMessageBox::Yes;
        delete box.data();
    }
    // The list could not be written: the ladder stays on it, and its password with it.
    if (yes && !RememberedLadders::forget(entry->name, entry->code))
        MsgBox::show(parentWidget() ? parentWidget()->window() : nullptr,
            QStringLiteral("%1 could not be forgotten: %2 cannot be written.")
                .arg(RememberedLadders::caption(*entry), AppSettings::filePath()));
}
