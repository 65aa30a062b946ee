// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "frmMain.h"

#include "AppIcon.h"
#include "AppSettings.h"
#include "AppState.h"
#include "Forms.h"
#include "MsgBox.h"
#include "PageZoom.h"
#include "about/frmAbout.h"
#include "browser/frmBrowser.h"
#include "ladder/LadderCommands.h"
#include "ladder/PageAddresses.h"
#include "ladder/Sites.h"
#include "signin/frmLogin.h"
#include "signin/frmLogoff.h"
#include "tourney/TourneyCommands.h"
#include "tourney/TourneyPanel.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <cmath>
#include <utility>

namespace {
const QString SettingsSection = QStringLiteral("Settings");

struct GeometryKey
{
    const char* key;
    float Twips::WindowRect::*field;
};
// Read and written in this order.
const GeometryKey GeometryKeys[] = {
    { "MainLeft", &Twips::WindowRect::left },
    { "MainTop", &Twips::WindowRect::top },
    { "MainWidth", &Twips::WindowRect::width },
    { "MainHeight", &Twips::WindowRect::height },
};
} // namespace

const std::vector<frmMain::MenuEntry>& frmMain::menuTable()
{
    using M = frmMain;
    static const std::vector<MenuEntry> table = {
        { "mnuFile", "&File", "login", "Login &As...", Qt::Key_F1, false, &M::login_Click },
        { "mnuFile", "&File", "logoff", "&Log Off", Qt::Key_F2, false, &M::logoff_Click },
        { "mnuFile", "&File", "blabla", "-", {}, false, nullptr },
        { "mnuFile", "&File", "mnuFileExit", "E&xit", {}, false, &M::mnuFileExit_Click },
        { "mnuView", "&View", "mnuViewOptions", "&Options...", {}, false,
            &M::mnuViewOptions_Click },
        { "mnuView", "&View", "mnuViewWebBrowser", "&Web Browser", {}, false,
            &M::mnuViewWebBrowser_Click },
        { "main", "&Main", "main2", "&Main Page...", Qt::Key_F3, true, &M::main2_Click },
        { "main", "&Main", "how", "&How To Play...", Qt::CTRL | Qt::Key_H, true, &M::how_Click },
        { "main", "&Main", "rules", "&Rules...", Qt::Key_F4, true, &M::rules_Click },
        { "account", "&Account", "signup", "&Sign Up...", Qt::CTRL | Qt::Key_S, true,
            &M::signup_Click },
        { "account", "&Account", "edit", "&Edit Account...", Qt::CTRL | Qt::Key_E, true,
            &M::edit_Click },
        { "account", "&Account", "withdraw", "&Withdraw...", Qt::CTRL | Qt::Key_W, true,
            &M::withdraw_Click },
        { "ladder", "&Ladder", "report", "&Report Loss...", Qt::Key_F5, true, &M::report_Click },
        { "ladder", "&Ladder", "find", "&Find Player...", Qt::Key_F6, true, &M::find_Click },
        { "ladder", "&Ladder", "results", "&Daily Results...", Qt::Key_F7, true,
            &M::results_Click },
        { "ladder", "&Ladder", "standings", "&Standings...", Qt::Key_F8, true,
            &M::standings_Click },
        { "ladder", "&Ladder", "hof", "&Hall of Fame...", Qt::Key_F9, true, &M::hof_Click },
        { "ladder", "&Ladder", "challange", "Formal &Challange...", Qt::CTRL | Qt::Key_C, true,
            &M::challange_Click },
        { "tournaments", "&Tournaments", "calendar", "Tourney &Calendar...", Qt::Key_F11, true,
            &M::calendar_Click },
        { "tournaments", "&Tournaments", "menu", "Tourney &Menu...", Qt::Key_F12, true,
            &M::menu_Click },
        { "mnuHelp", "&Help", "mnuHelpHelp", "&Help...", Qt::CTRL | Qt::Key_F1, false,
            &M::mnuHelpHelp_Click },
        { "mnuHelp", "&Help", "mnuHelpAbout", "&About...", {}, false, &M::mnuHelpAbout_Click },
        { "mnuHelp", "&Help", "mnuHelpBar0", "-", {}, false, nullptr },
        { "mnuHelp", "&Help", "mnuHelpUpgrade", "&Upgrade...", Qt::CTRL | Qt::Key_U, false,
            &M::mnuHelpUpgrade_Click },
        // Commands on the bar itself; the two blanks only open a gap before Stop and Refresh.
        { "blank", "  ", nullptr, nullptr, {}, false, nullptr },
        { "stop", "&Stop", nullptr, nullptr, {}, false, &M::stop_Click },
        { "refresh", "&Refresh", nullptr, nullptr, {}, false, &M::refresh_Click },
    };
    return table;
}

QString frmMain::caption()
{
    return QStringLiteral("Zorvik Rungsmith v3.2 - Zorvik - ")
        + QUrl(Sites::current().MakerSite).host();
}

frmMain::frmMain()
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(caption());
    setWindowIcon(AppIcon::themed());
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("client"));
    m_client->installEventFilter(this);
    setCentralWidget(m_client);
    // A sibling of the view, kept above it; the layout never moves or sizes it.
    frametourney = new TourneyPanel(m_client);
    buildMenuBar();
}

frmMain::~frmMain()
{
    // The view goes first: it may still be loading into its page.
    m_browser.reset();
}

void frmMain::buildMenuBar()
{
    QMenuBar* bar = menuBar();
    QMap<QString, QMenu*> menus;
    for (const MenuEntry& entry : menuTable()) {
        const QString menuName = QLatin1String(entry.menu);
        QAction* action = nullptr;
        if (!entry.name) {
            action = bar->addAction(QString::fromUtf8(entry.menuCaption));
            action->setObjectName(menuName);
            m_entries.insert(menuName, action);
        } else {
            QMenu* menu = menus.value(menuName);
            if (!menu) {
                menu = bar->addMenu(QString::fromUtf8(entry.menuCaption));
                menu->setObjectName(menuName);
                menus.insert(menuName, menu);
            }
            action = QLatin1String(entry.caption) == QLatin1String("-")
                ? menu->addSeparator()
                : menu->addAction(QString::fromUtf8(entry.caption));
            action->setObjectName(QLatin1String(entry.name));
            action->setShortcut(entry.shortcut);
            m_entries.insert(QLatin1String(entry.name), action);
        }
        connect(action, &QAction::triggered, this, [this, &entry] { runEntry(entry); });
    }
}

void frmMain::runEntry(const MenuEntry& entry)
{
    if (entry.guarded && !RequireLogin())
        return;
    if (entry.handler)
        (this->*entry.handler)();
}

BrowserView* frmMain::browser()
{
    if (!m_browser) {
        m_browser = BrowserView::create(m_client);
        QWidget* view = m_browser->widget();
        view->setObjectName(QStringLiteral("browser"));
        PageZoom::attach(this, *m_browser, QStringLiteral("Main"));
        view->setGeometry(m_client->rect());
        view->lower();
        view->show();
    }
    return m_browser.get();
}

void frmMain::prepareBrowser()
{
    if (m_browser)
        return;
    BrowserView::loadModuleAhead(this, [this] {
        if (m_browser)
            return;
        // One step per turn of the event loop, so the dialog answers in between.
        browser();
        QTimer::singleShot(0, this, [this] {
            m_browser->warmUp();
            // Drawing the hidden view once readies its scene, which its first showing after the
            // tick would otherwise have to do.
            QTimer::singleShot(0, this, [this] { m_browser->widget()->grab(); });
        });
    });
}

bool frmMain::RequireLogin()
{
    if (AppState::signedIn())
        return true;
    setSignedInMenus(false);
    MsgBox::show(this, QStringLiteral("Please Login"));
    return false;
}

void frmMain::setSignedInMenus(bool signedIn)
{
    menuEntry(QStringLiteral("logoff"))->setEnabled(signedIn);
    menuEntry(QStringLiteral("login"))->setEnabled(!signedIn);
}

void frmMain::Form_Load()
{
    loadGeometry();
    // The login dialog stands alone: this window appears only after it returns.
    QPointer<frmLogin> login = Forms::get<frmLogin>();
    if (login)
        login->exec();
    setSignedInMenus(AppState::signedIn());
}

void frmMain::loadGeometry()
{
    Twips::WindowRect rect;
    for (const GeometryKey& k : GeometryKeys) {
        const float fallback = rect.*(k.field);
        rect.*(k.field) = Twips::parse(
            AppSettings::GetSetting(SettingsSection, QLatin1String(k.key), Twips::format(fallback)),
            fallback);
    }
    m_loadedTwips = rect;
    QList<QRect> screens;
    const auto all = QGuiApplication::screens();
    for (const QScreen* screen : all)
        screens.append(screen->availableGeometry());
    const QScreen* primary = QGuiApplication::primaryScreen();
    m_outerTarget = primary ? Twips::rescue(rect.toPixels(), screens, primary->availableGeometry())
                            : rect.toPixels();
    applyOuterGeometry();
}

void frmMain::applyOuterGeometry()
{
    // The stored rectangle is the outer one; the frame is only known once the window is shown.
    const QSize frame = frameGeometry().size() - size();
    move(m_outerTarget.topLeft());
    resize(m_outerTarget.size() - frame);
}

void frmMain::saveGeometry()
{
    if (isMinimized())
        return;
    // At a fractional scale the frame's whole device pixels can miss a side by one pixel here.
    const double ratio = devicePixelRatioF();
    const int slack = ratio == std::floor(ratio) ? 0 : 1;
    const Twips::WindowRect saved = m_loadedTwips.savedFrom(frameGeometry(), slack);
    for (const GeometryKey& k : GeometryKeys)
        AppSettings::SaveSetting(
            SettingsSection, QLatin1String(k.key), Twips::format(saved.*(k.field)));
}

void frmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    browser();
    if (event->spontaneous() || !m_outerTarget.isValid() || m_settleTimer)
        return;
    // The window manager reports the frame some time after the window is mapped, and until then
    // the restored outer size is taken for the client size. The frame's arrival moves the
    // client; correct once then, or give up after a while when no manager frames the window.
    m_settleTimer = new QTimer(this);
    m_settleTimer->setSingleShot(true);
    m_settleTimer->setInterval(FrameWaitMs);
    connect(m_settleTimer, &QTimer::timeout, this, [this] { settleFrame(true); });
    m_settleTimer->start();
    settleFrame(false);
}

void frmMain::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    settleFrame(false);
}

void frmMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    settleFrame(false);
}

void frmMain::settleFrame(bool last)
{
    if (!m_settleTimer)
        return;
    const bool framed = frameGeometry().size() != size();
    if (!framed && !last)
        return;
    // Done before the correction, whose own move and resize come back here.
    std::exchange(m_settleTimer, nullptr)->deleteLater();
    if (windowState() == Qt::WindowNoState && frameGeometry() != m_outerTarget)
        applyOuterGeometry();
    m_outerTarget = QRect();
}

void frmMain::closeEvent(QCloseEvent* event)
{
    if (!m_unloading) {
        m_unloading = true;
        Form_Unload();
    }
    event->accept();
}

void frmMain::Form_Unload()
{
    const QList<Form*> loaded = Forms::loaded();
    for (auto it = loaded.crbegin(); it != loaded.crend(); ++it) {
        if (*it != this)
            Forms::unload(*it);
    }
    saveGeometry();
    Forms::forget(this);
}

bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_client && event->type() == QEvent::Resize)
        Form_Resize();
    return QMainWindow::eventFilter(watched, event);
}

void frmMain::Form_Resize()
{
    if (m_browser)
        m_browser->widget()->setGeometry(0, 0, m_client->width(), m_client->height());
}

void frmMain::mnuFileExit_Click()
{
    close();
}

void frmMain::mnuViewOptions_Click()
{
    MsgBox::show(this, QStringLiteral("No Options at this time."));
}

void frmMain::main2_Click()
{
    browser()->Navigate(TitlePageUrl(AppState::LadderCode));
}

void frmMain::mnuHelpHelp_Click()
{
    browser()->Navigate(HelpPageUrl());
}

void frmMain::mnuViewWebBrowser_Click()
{
    frmBrowser::Open(MakerHomeUrl());
}

void frmMain::mnuHelpAbout_Click()
{
    frmAbout::ShowModal(this);
}

void frmMain::mnuHelpUpgrade_Click()
{
    browser()->Navigate(UpgradePageUrl());
}

void frmMain::stop_Click()
{
    browser()->Stop();
}

void frmMain::refresh_Click()
{
    browser()->Refresh();
}

void frmMain::login_Click()
{
    setSignedInMenus(true);
    // Loading the dialog may wait on the secret store, and File, Exit may unload it meanwhile.
    QPointer<frmLogin> login = Forms::get<frmLogin>();
    if (!login)
        return;
    login->Timer1->start();
    login->exec();
}

void frmMain::logoff_Click()
{
    Forms::get<frmLogoff>()->exec();
}

void frmMain::how_Click()
{
    LadderCommands::how(*browser());
}

void frmMain::rules_Click()
{
    LadderCommands::rules(*browser());
}

void frmMain::signup_Click()
{
    LadderCommands::signup(*browser());
}

void frmMain::edit_Click()
{
    LadderCommands::edit(*browser());
}

void frmMain::withdraw_Click()
{
    LadderCommands::withdraw(*browser());
}

void frmMain::report_Click()
{
    LadderCommands::report();
}

void frmMain::find_Click()
{
    LadderCommands::find();
}

void frmMain::results_Click()
{
    LadderCommands::results();
}

void frmMain::standings_Click()
{
    LadderCommands::standings();
}

void frmMain::hof_Click()
{
    LadderCommands::hof(*browser());
}

void frmMain::challange_Click()
{
    LadderCommands::challange();
}

void frmMain::calendar_Click()
{
    TourneyCommands::calendar(*browser());
}

void frmMain::menu_Click()
{
    TourneyCommands::menu();
}
