// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "frmLogin.h"

#include "CheckFailure.h"
#include "CredentialFiles.h"
#include "LadderCompleter.h"
#include "LoginReply.h"
#include "Module2.h"
#include "RememberedLadders.h"
#include "RememberedLogin.h"
#include "base/AppSettings.h"
#include "base/AppState.h"
#include "base/AuthDialog.h"
#include "base/Forms.h"
#include "base/LiveStatus.h"
#include "base/MsgBox.h"
#include "base/NetworkProxy.h"
#include "base/PageAddresses.h"
#include "base/PasswordBox.h"
#include "base/ProgramEnd.h"
#include "base/Sites.h"
#include "frmLoginHelp.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

frmLogin::frmLogin()
    : FormDialog(
        QStringLiteral("frmLogin"), QStringLiteral("Zorvik Rungsmith v3.2 Login"), 4440, 1515)
{
    const auto label = [this](const QString& name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(name);
        return l;
    };
    const auto box = [this](const char* name) {
        auto* b = new QLineEdit(this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    const auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        return b;
    };

    // Created in focus order.
    lblLabels[0] = label(QStringLiteral("lblLabels0"), QStringLiteral("&Ladder Name : "));
    txtName = box("txtName");
    lblLabels[1] = label(QStringLiteral("lblLabels1"), QStringLiteral("&Password : "));
    txtPass = box("txtPass");
    Label1 = label(QStringLiteral("Label1"), Sites::current().MainSite + QLatin1Char('/'));
    txtLadder = box("txtLadder");
    Label2 = label(QStringLiteral("Label2"), QStringLiteral("/"));
    cmdOK = button("cmdOK", QStringLiteral("&OK"));
    cmdCancel = button("cmdCancel", QStringLiteral("C&ancel"));
    cmdJoin = button("cmdJoin", QStringLiteral("Join"));
    cmdHelp = button("cmdHelp", QStringLiteral("Help"));
    chkSave = new QCheckBox(QStringLiteral("Save Info"), this);
    chkSave->setObjectName(QStringLiteral("chkSave"));
    lblLogin = label(QStringLiteral("lblLogin"), LoginReply::IdleText);

    lblLabels[0]->setBuddy(txtName);
    lblLabels[1]->setBuddy(txtPass);
    txtName->setAccessibleName(QStringLiteral("Ladder Name"));
    txtPass->setAccessibleName(QStringLiteral("Password"));
    txtLadder->setAccessibleName(QStringLiteral("Ladder code"));
    LiveStatus::mark(lblLogin);
    PasswordBox::make(txtPass);
    txtPass->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    cmdOK->setDefault(true);

    place(lblLabels[0], 75, 150, 1200, 360);
    place(txtName, 1275, 90, 1845, 285);
    place(lblLabels[1], 195, 495, 1080, 330);
    place(txtPass, 1275, 450, 1845, 285);
    place(Label1, 90, 855, 1365, 375);
    place(txtLadder, 1515, 810, 1470, 285);
    place(Label2, 3030, 840, 150, 225);
    place(cmdOK, 3225, 90, 1155, 255);
    place(cmdCancel, 3240, 360, 1140, 240);
    place(cmdJoin, 3240, 615, 1140, 240);
    place(cmdHelp, 3240, 870, 1140, 240);
    place(chkSave, 3225, 1185, 1275, 225);
    place(lblLogin, 105, 1170, 3030, 255);
    for (QLabel* l : { lblLabels[0], lblLabels[1] })
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A long address keeps its end in view, next to the box the code goes in, and shows plainly
    // that its start is left out.
    Label1->setAlignment(Qt::AlignRight | Qt::AlignTop);
    Label1->setToolTip(Label1->text());
    Label1->setAccessibleName(Label1->text());
    Label1->setText(Label1->fontMetrics().elidedText(
        Label1->text(), Qt::ElideLeft, Label1->contentsRect().width()));

    Timer1 = new QTimer(this);
    Timer1->setInterval(10);
    Timer2 = new QTimer(this);
    Timer2->setInterval(2000);
    // A coarse timer may end the verdict's two seconds up to a tenth of a second early.
    Timer2->setTimerType(Qt::PreciseTimer);
    // Each tick disables its timer; single shots keep a slow tick from running twice.
    Timer1->setSingleShot(true);
    Timer2->setSingleShot(true);

    ladders = new LadderCompleter(txtName, txtPass, txtLadder, cmdOK);
    ladders->boxesTaken = [this] {
        return m_checking;
    };
    connect(ladders, &LadderCompleter::fillEnded, this, [this] {
        if (std::exchange(m_okHeld, false))
            cmdOK_Click();
    });

    connect(cmdOK, &QPushButton::clicked, this, &frmLogin::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmLogin::cmdCancel_Click);
    connect(cmdJoin, &QPushButton::clicked, this, &frmLogin::cmdJoin_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &frmLogin::cmdHelp_Click);
    connect(Timer1, &QTimer::timeout, this, &frmLogin::Timer1_Timer);
    connect(Timer2, &QTimer::timeout, this, &frmLogin::Timer2_Timer);

    // A proxy that wants a name and password during the check is asked about over this dialog.
    const QPointer<frmLogin> self(this);
    NetworkProxy::setAsker(
        [self](const QString& proxy, const QString& realm, bool again, NetworkProxy::Login* given) {
            if (!self)
                return false;
            QPointer<AuthDialog> dialog = new AuthDialog(proxy, realm, true, again, self);
            const bool accepted = dialog->exec() == QDialog::Accepted && dialog;
            if (accepted)
                *given = NetworkProxy::Login { dialog->user(), dialog->password() };
            delete dialog.data();
            return accepted;
        });
}

void frmLogin::Form_Load()
{
    m_loading = true;
    RememberedLogin::prepareFiles();
    txtName->clear();
    txtPass->clear();
    txtLadder->clear();
    LoadLoginInfo();
    QPointer<frmLogin> self(this);
    if (chkSave->isChecked())
        fillBoxes(true);
    if (self)
        m_loading = false;
}

void frmLogin::LoadLoginInfo()
{
    const RememberedLogin::Values remembered = RememberedLogin::load();
    m_rememberedName = remembered.name;
    m_rememberedLadder = remembered.ladder;
    if (remembered.save)
        chkSave->setChecked(true);
}

void frmLogin::fillBoxes(bool fromRemembered)
{
    if (!fromRemembered) {
        txtLadder->clear();
        txtName->clear();
        txtPass->clear();
        return;
    }
    QPointer<frmLogin> self(this);
    // The secret store may take a moment; the dialog may be closed meanwhile.
    const QString pass = RememberedLogin::loadPassword();
    if (!self)
        return;
    txtName->setText(m_rememberedName);
    txtPass->setText(pass);
    txtLadder->setText(m_rememberedLadder);
}

frmLogin::~frmLogin() = default;

bool frmLogin::SaveLoginInfo(const QString& name, const QString& pass, const QString& ladder)
{
    return RememberedLogin::store(chkSave->isChecked(), name, pass, ladder);
}

QString frmLogin::filesNotKept()
{
    return QStringLiteral("Save Info could not be kept: %1 cannot be written. The values saved "
                          "before stay as they were.")
        .arg(CredentialFiles::folder());
}

QString frmLogin::ladderNotKept()
{
    return QStringLiteral("This ladder could not be added to the remembered ladders: %1 cannot "
                          "be written.")
        .arg(AppSettings::filePath());
}

bool frmLogin::takeValues(const QString& name, const QString& pass, const QString& ladder)
{
    QPointer<frmLogin> self(this);
    finishStore();
    if (!self)
        return false;
    AppState::LadderName = name;
    AppState::LadderPass = pass;
    AppState::LadderCode = ladder;
    std::unique_ptr<RememberedLogin::PendingStore> store = RememberedLogin::startStore(
        chkSave->isChecked(), AppState::LadderName, AppState::LadderPass, AppState::LadderCode);
    if (!self)
        return false;
    m_store = std::move(store);
    return true;
}

void frmLogin::finishStore()
{
    const std::unique_ptr<RememberedLogin::PendingStore> store = std::move(m_store);
    if (!store)
        return;
    QPointer<frmLogin> self(this);
    const bool kept = store->finish();
    if (self && !kept)
        noteTrouble(filesNotKept());
}

void frmLogin::noteTrouble(const QString& text)
{
    if (m_told.contains(text))
        return;
    m_told.append(text);
    m_troubles.append(text);
}

void frmLogin::tellTroubles(QWidget* over)
{
    // A message box waits; the list is taken first so nothing is told twice.
    const QStringList troubles = std::exchange(m_troubles, {});
    for (const QString& text : troubles)
        MsgBox::show(over, text);
}

void frmLogin::whenVerdictShown()
{
    m_afterVerdictDue = true;
    // A hidden label paints nothing; the loop's next turn is as late as it gets.
    if (lblLogin->isVisible())
        lblLogin->installEventFilter(this);
    else
        QTimer::singleShot(0, this, &frmLogin::afterVerdict);
}

bool frmLogin::eventFilter(QObject* watched, QEvent* event)
{
    // After this paint is done, not during it.
    if (watched == lblLogin && event->type() == QEvent::Paint) {
        lblLogin->removeEventFilter(this);
        QTimer::singleShot(0, this, &frmLogin::afterVerdict);
    }
    return FormDialog::eventFilter(watched, event);
}

void frmLogin::afterVerdict()
{
    if (!m_afterVerdictDue)
        return;
    m_afterVerdictDue = false;
    lblLogin->removeEventFilter(this);
    QPointer<frmLogin> self(this);
    finishStore();
    if (!self)
        return;
    rememberLadder();
    // A dialog that stays open says it now; an accepted one after the hand-over.
    if (self && !m_handOverDue)
        tellTroubles(this);
}

void frmLogin::rememberLadder()
{
    const QStringList ladder = std::exchange(m_ladderToRemember, {});
    if (ladder.size() != 3)
        return;
    QPointer<frmLogin> self(this);
    const bool kept = RememberedLadders::remember(ladder.at(0), ladder.at(1), ladder.at(2));
    if (self && !kept)
        noteTrouble(ladderNotKept());
}

void frmLogin::cmdOK_Click()
{
    // A second OK while the league has not answered is ignored.
    if (m_checking)
        return;
    // The boxes are still being filled from a chosen ladder: the check waits for them.
    if (ladders->filling()) {
        m_okHeld = true;
        return;
    }
    m_checking = true;
    QPointer<frmLogin> self(this);
    lblLogin->setText(LoginReply::CheckingText);
    const QString name = txtName->text();
    const QString pass = txtPass->text();
    const QString ladder = txtLadder->text();
    const bool switching = m_switching;
    // A switch keeps the player on the current ladder until the league says yes.
    if (!switching && !takeValues(name, pass, ladder))
        return;
    const Module2::LoginCheck reply = Module2::FetchLoginReply(LoginUrl(ladder, name, pass), this);
    // Closed while the league answered: the check is abandoned.
    if (!self)
        return;
    m_checking = false;
    // The switch was cancelled while the league answered: nothing of it is taken.
    if (switching && !m_switching)
        return;
    m_handOverDue = false;
    if (!switching)
        AppState::LoginPage = reply.page;
    txtSourceCode = reply.page;
    TxtSourceCode2 = reply.key;
    // No reply of the league's to judge: say what went wrong instead of a verdict.
    if (reply.failure.kind != CheckFailure::Kind::None) {
        const QFontMetrics metrics = lblLogin->fontMetrics();
        lblLogin->setText(CheckFailure::fitted(
            reply.failure,
            [&metrics](const QString& text) { return metrics.horizontalAdvance(text); },
            lblLogin->contentsRect().width()));
        whenVerdictShown();
        return;
    }
    const LoginReply::Verdict verdict = LoginReply::verdictOfKey(TxtSourceCode2);
    if (verdict == LoginReply::Verdict::Stalled) {
        whenVerdictShown();
        return;
    }
    lblLogin->setText(LoginReply::statusText(verdict));
    if (verdict != LoginReply::Verdict::Correct) {
        whenVerdictShown();
        return;
    }
    tellPagesOfSocksProxy();
    if (!self)
        return;
    if (switching) {
        if (!takeValues(name, pass, ladder))
            return;
        AppState::LoginPage = reply.page;
        m_beforeSwitch = { name, pass, ladder };
        emit ladderSwitched();
    }
    m_handOverDue = true;
    Timer2->start();
    // The engine starts during the wait; the title page is still asked for only at the tick.
    emit passwordAccepted();
    if (!self)
        return;
    if (chkSave->isChecked())
        m_ladderToRemember = { name, pass, ladder };
    whenVerdictShown();
}

void frmLogin::Timer2_Timer()
{
    // The ladder is remembered before the hand-over, as the files were.
    QPointer<frmLogin> self(this);
    afterVerdict();
    if (!self)
        return;
    m_handOverDue = false;
    hide();
    emit signedIn();
    if (!self)
        return;
    lblLogin->setText(LoginReply::IdleText);
    Timer2->stop();
    m_switching = false;
    if (!m_troubles.isEmpty())
        QTimer::singleShot(0, this, [this] { tellTroubles(QApplication::activeWindow()); });
}

void frmLogin::Timer1_Timer()
{
    LoadLoginInfo();
    QPointer<frmLogin> self(this);
    fillBoxes(chkSave->isChecked());
    if (self)
        Timer1->stop();
}

void frmLogin::tellPagesOfSocksProxy()
{
    static bool told = false;
    const NetworkProxy::Rules& rules = NetworkProxy::current();
    for (const QNetworkProxy& proxy : { rules.http, rules.https }) {
        if (told || !NetworkProxy::pagesCannotUse(proxy))
            continue;
        told = true;
        MsgBox::show(this,
            QStringLiteral("Pages cannot use the proxy %1: it is a SOCKS proxy that wants a name "
                           "and password, which the page engine cannot give. The sign-in went "
                           "through it, but pages will not load until a proxy without a password "
                           "is set.")
                .arg(NetworkProxy::nameOf(proxy)));
    }
}

void frmLogin::cmdCancel_Click()
{
    // Cancel while the league has not answered stops the check, not the program.
    const bool checking = m_checking;
    if (checking)
        Module2::cancelFetches();
    if (m_switching) {
        endSwitch();
        return;
    }
    if (checking)
        return;
    QPointer<frmLogin> self(this);
    finishStore();
    if (!self)
        return;
    SaveLoginInfo(txtName->text(), txtPass->text(), txtLadder->text());
    // Cancel ends the program at once: no other window's closing steps run. Downloads still
    // running are asked about first, as at File, Exit, and no file of theirs stays.
    if (!ProgramEnd::hold([] { ProgramEnd::now(0); }))
        ProgramEnd::now(0);
}

void frmLogin::reject()
{
    cmdCancel->click();
}

void frmLogin::loginAs()
{
    // The dialog would open where the last sign-in left the focus, in the Ladder code box.
    txtName->setFocus(Qt::OtherFocusReason);
    Timer1->start();
    exec();
}

void frmLogin::switchLadder(const QString& name, const QString& pass, const QString& code)
{
    if (m_switching || m_checking || isVisible())
        return;
    m_switching = true;
    m_beforeSwitch = { txtName->text(), txtPass->text(), txtLadder->text() };
    m_savedBeforeSwitch = chkSave->isChecked();
    txtName->setText(name);
    txtPass->setText(pass);
    txtLadder->setText(code);
    // The ladder was remembered by "Save Info", and stays so.
    chkSave->setChecked(true);
    lblLogin->setText(LoginReply::IdleText);
    if (pass.isEmpty())
        txtPass->setFocus();
    else
        QTimer::singleShot(0, cmdOK, &QPushButton::click);
    exec();
}

void frmLogin::endSwitch()
{
    // Accepted already: the hand-over comes now instead of at the tick.
    if (Timer2->isActive()) {
        Timer2_Timer();
        return;
    }
    txtName->setText(m_beforeSwitch.value(0));
    txtPass->setText(m_beforeSwitch.value(1));
    txtLadder->setText(m_beforeSwitch.value(2));
    chkSave->setChecked(m_savedBeforeSwitch);
    lblLogin->setText(LoginReply::IdleText);
    m_switching = false;
    hide();
}

void frmLogin::Form_QueryUnload()
{
    // A switch left unfinished leaves the current ladder's values to be stored.
    if (m_switching && !Timer2->isActive())
        endSwitch();
    // An accepted sign-in keeps its ladder, whenever the dialog goes.
    m_afterVerdictDue = false;
    rememberLadder();
    Timer1->stop();
    Timer2->stop();
    // Unloaded before its boxes were filled: they hold nothing of the user's to remember.
    if (m_loading)
        return;
    SaveLoginInfo(txtName->text(), txtPass->text(), txtLadder->text());
}

void frmLogin::cmdJoin_Click()
{
    if (txtLadder->text().isEmpty()) {
        MsgBox::show(this, QStringLiteral("Please Enter Ladder Code. Press Help for Assistance."));
        return;
    }
    const QString code = txtLadder->text();
    // Join during a switch leaves the remembered boxes as they were.
    if (m_switching)
        endSwitch();
    AppState::LadderCode = code;
    hide();
    emit joinAsked();
}

void frmLogin::cmdHelp_Click()
{
    Forms::get<frmLoginHelp>()->exec();
}
