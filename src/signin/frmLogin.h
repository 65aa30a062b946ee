// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include "base/FormDialog.h"

#include <QStringList>
#include <memory>

namespace RememberedLogin {
class PendingStore;
}

class LadderCompleter;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

// The login dialog: ladder name, password and ladder code, checked against the league.
class frmLogin : public FormDialog
{
    Q_OBJECT

public:
    frmLogin();
    ~frmLogin() override;

    void Form_Load() override;
    void Form_QueryUnload() override;
    // Esc is the Cancel button.
    void reject() override;
    // Login As: shows the dialog again, its boxes refilled from what was remembered; returns
    // when it is hidden or closed.
    void loginAs();
    // File, Switch Ladder: shows the dialog filled with a remembered ladder and checks it at once
    // (with no password kept, waits for one). The player stays on the current ladder until the
    // league says yes; Cancel goes back to it.
    void switchLadder(const QString& name, const QString& pass, const QString& code);
    LadderCompleter* ladders = nullptr;

    QLabel* lblLabels[2] = {};
    QLineEdit* txtName = nullptr;
    QLineEdit* txtPass = nullptr;
    QLineEdit* txtLadder = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdJoin = nullptr;
    QPushButton* cmdHelp = nullptr;
    QCheckBox* chkSave = nullptr;
    QLabel* lblLogin = nullptr;
    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;
    // The last reply of the credential check and the key cut from it.
    QString txtSourceCode;
    QString TxtSourceCode2;

    // What could not be saved, each said once a run.
    static QString filesNotKept();
    static QString ladderNotKept();

signals:
    // The league said the password is correct; the sign-in ends at Timer2's tick.
    void passwordAccepted();
    // The sign-in is over and the dialog hidden: the ladder's title page is due.
    void signedIn();
    // Join was pressed with a ladder code: that ladder's sign-up page is due.
    void joinAsked();
    // A switch to another ladder was accepted and the three values replaced.
    void ladderSwitched();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdJoin_Click();
    void cmdHelp_Click();
    void Timer1_Timer();
    void Timer2_Timer();

private:
    void LoadLoginInfo();
    // False when the remembered sign-in could not be written.
    bool SaveLoginInfo(const QString& name, const QString& pass, const QString& ladder);
    void fillBoxes(bool fromRemembered);
    // Once a run: the pages cannot sign in to a SOCKS proxy as the check did.
    void tellPagesOfSocksProxy();
    // Copies the boxes' values into the sign-in and stores them; false when the dialog went. The
    // secret store's answer is waited for by finishStore.
    bool takeValues(const QString& name, const QString& pass, const QString& ladder);
    void finishStore();
    void endSwitch();
    // Runs afterVerdict once the status line has painted the verdict, so nothing slower holds
    // the verdict up.
    void whenVerdictShown();
    // The remembered ladder's write and the word on what could not be saved; before the
    // hand-over in any case.
    void afterVerdict();
    void rememberLadder();
    void noteTrouble(const QString& text);
    void tellTroubles(QWidget* over);

    QString m_rememberedName;
    QString m_rememberedLadder;
    bool m_checking = false;
    bool m_loading = false;
    bool m_switching = false;
    QStringList m_beforeSwitch;
    bool m_savedBeforeSwitch = false;
    bool m_afterVerdictDue = false;
    // OK was pressed while a chosen ladder's boxes were being filled; it runs once they are.
    bool m_okHeld = false;
    bool m_handOverDue = false;
    // The ladder an accepted sign-in remembers once its verdict is shown: name, password, code.
    QStringList m_ladderToRemember;
    // The password on its way to the secret store while the league answers.
    std::unique_ptr<RememberedLogin::PendingStore> m_store;
    QStringList m_troubles;
    QStringList m_told;
};
