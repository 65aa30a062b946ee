// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "frmMain.h"

#include "about/frmAbout.h"
#include "base/AppSettings.h"
#include "base/AppState.h"
#include "base/FirstDrawn.h"
#include "base/Forms.h"
#include "base/MsgBox.h"
#include "base/PageAddresses.h"
#include "base/PageZoom.h"
#include "base/ProgramEnd.h"
#include "base/Sites.h"
#include "browser/frmBrowser.h"
#include "ladder/LadderCommands.h"
#include "signin/LadderMenu.h"
#include "signin/frmLogin.h"
#include "signin/frmLogoff.h"
#include "tourney/TourneyCommands.h"
#include "tourney/TourneyPanel.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QShortcut>
#include <QTimer>
#include <QUrl>
#include <cstdio>
#include <utility>

std::vector<MenuRow> frmMain::menuTable()
{
    using M = frmMain;
    const auto own = [this](void (frmMain::*handler)()) {
        return [this, handler](const MenuContext&) {
            (this->*handler)();
        };
    };
    std::vector<MenuRow> table = {
        { "mnuFile", "&File", "login", "Login &As...", Qt::Key_F1, false, own(&M::login_Click) },
        { "mnuFile", "&File", "logoff", "&Log Off", Qt::Key_F2, false, own(&M::logoff_Click) },
        { "mnuFile", "&File", "blabla", "-", {}, false, nullptr },
        { "mnuFile", "&File", "mnuFileExit", "E&xit", {}, false, own(&M::mnuFileExit_Click) },
        { "mnuView", "&View", "mnuViewOptions", "&Options...", {}, false,
            own(&M::mnuViewOptions_Click) },
        { "mnuView", "&View", "mnuViewWebBrowser", "&Web Browser", {}, false,
            own(&M::mnuViewWebBrowser_Click) },
    };
    const auto append = [&table](const std::vector<MenuRow>& rows) {
        table.insert(table.end(), rows.begin(), rows.end());
    };
    append(LadderCommands::menuRows());
    append(TourneyCommands::menuRows(*frametourney));
    append({
        { "mnuHelp", "&Help", "mnuHelpHelp", "&Help...", Qt::CTRL | Qt::Key_F1, false,
            own(&M::mnuHelpHelp_Click) },
        { "mnuHelp", "&Help", "mnuHelpAbout", "&About...", {}, false, own(&M::mnuHelpAbout_Click) },
        { "mnuHelp", "&Help", "mnuHelpBar0", "-", {}, false, nullptr },
        { "mnuHelp", "&Help", "mnuHelpUpgrade", "&Upgrade...", Qt::CTRL | Qt::Key_U, false,
            own(&M::mnuHelpUpgrade_Click) },
        // Commands on the bar itself; the two blanks only open a gap before Stop and Refresh.
        { "blank", "  ", nullptr, nullptr, {}, false, nullptr },
        { "stop", "&Stop", nullptr, nullptr, {}, false, own(&M::stop_Click) },
        { "refresh", "&Refresh", nullptr, nullptr, {}, false, own(&M::refresh_Click) },
    });
    return table;
}

QString frmMain::placeNotKept()
{
    return QStringLiteral("The window's place could not be saved: %1 cannot be written.")
        .arg(AppSettings::filePath());
}

QString frmMain::caption()
{
    return QStringLiteral("Zorvik Rungsmith v3.2 - Zorvik - ")
        + QUrl(Sites::current().MakerSite).host();
}

frmMain::frmMain()
{
    // Every way out of the program asks about the browser window's running downloads.
    ProgramEnd::setHold([](const std::function<void()>& then) {
        frmBrowser* browser = Forms::existing<frmBrowser>();
        return browser && Forms::isLoaded(browser) && browser->holdExit(then);
    });
    // Run after the browser window's own: the views' private folder goes last.
    ProgramEnd::addCleaner([self = QPointer<frmMain>(this)] {
        if (self && self->m_browser)
            self->m_browser->endingNow();
    });
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(caption());
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("client"));
    m_client->installEventFilter(this);
    setCentralWidget(m_client);
    m_placement = new MainPlacement(this);
    // A signal to end writes the window's place, whatever prompt or question is open; there is
    // no window left then to say that it could not.
    ProgramEnd::setLastStep([self = QPointer<frmMain>(this)] {
        if (self && self->isVisible() && !self->m_placement->saveGeometry())
            std::fprintf(stderr, "rungsmith: %s\n", qPrintable(placeNotKept()));
    });
    // A sibling of the view, kept above it; the layout never moves or sizes it.
    frametourney = new TourneyPanel(m_client, viewSource());
    if (s_menusLater)
        FirstDrawn::then([self = QPointer<frmMain>(this)] {
            if (self)
                self->ensureMenus();
        });
    else
        ensureMenus();
}

void frmMain::ensureMenus()
{
    if (std::exchange(m_menusBuilt, true))
        return;
    buildMenuBar();
    // File, Switch Ladder is the sign-in's own submenu, after Log Off.
    new LadderMenu(findChild<QMenu*>(QStringLiteral("mnuFile")),
        menuEntry(QStringLiteral("blabla")), [this] { return loginDialog(); });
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
    m_menuTable = menuTable();
    for (const MenuRow& entry : m_menuTable) {
        const QString menuName = QLatin1String(entry.menu);
        QAction* action = nullptr;
        if (!entry.name) {
            action = bar->addAction(QString::fromUtf8(entry.menuCaption));
            action->setObjectName(menuName);
            // The gap before Stop and Refresh is kept out of the arrow keys' way, where a screen
            // reader would read it as an entry without a name.
            action->setEnabled(bool(entry.handler));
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
    // F10 opens the first menu, as on other desktops; no command of the menus uses it.
    auto* menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(menuKey, &QShortcut::activated, bar, [bar] {
        const QList<QAction*> menus = bar->actions();
        if (!menus.isEmpty())
            bar->setActiveAction(menus.first());
    });
}

void frmMain::runEntry(const MenuRow& entry)
{
    if (entry.guarded && !RequireLogin())
        return;
    if (entry.handler)
        entry.handler({ this, viewSource() });
}

std::function<BrowserView&()> frmMain::viewSource()
{
    return [this]() -> BrowserView& {
        return *browser();
    };
}

BrowserView* frmMain::browser()
{
    if (!m_browser) {
        m_browser = BrowserView::create(m_client);
        QWidget* view = m_browser->widget();
        view->setObjectName(QStringLiteral("browser"));
        PageZoom::attach(this, *m_browser, QStringLiteral("Main"));
        view->resize(m_client->size());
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
            // Drawing the hidden window once readies its widgets and the view's scene, and its
            // native window is made now: its showing after the tick holds the thread the page's
            // request starts on, so it should do as little as it can.
            QTimer::singleShot(0, this, [this] {
                grab();
                QTimer::singleShot(0, this, [this] { winId(); });
            });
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
    ensureMenus();
    menuEntry(QStringLiteral("logoff"))->setEnabled(signedIn);
    menuEntry(QStringLiteral("login"))->setEnabled(!signedIn);
}

void frmMain::Form_Load()
{
    loadGeometry();
    // The login dialog stands alone: this window appears only after it returns.
    QPointer<frmLogin> login = Forms::get<frmLogin>();
    if (login) {
        listenTo(login);
        login->exec();
    }
    setSignedInMenus(AppState::signedIn());
}

void frmMain::listenTo(frmLogin* login)
{
    connect(
        login, &frmLogin::passwordAccepted, this, &frmMain::prepareBrowser, Qt::UniqueConnection);
    connect(login, &frmLogin::signedIn, this, &frmMain::showTitlePage, Qt::UniqueConnection);
    connect(login, &frmLogin::joinAsked, this, &frmMain::showSignupPage, Qt::UniqueConnection);
    connect(login, &frmLogin::ladderSwitched, this, &frmMain::ladderSwitched, Qt::UniqueConnection);
}

frmLogin* frmMain::loginDialog()
{
    QPointer<frmLogin> login = Forms::get<frmLogin>();
    if (login)
        listenTo(login);
    return login;
}

void frmMain::ladderSwitched()
{
    setSignedInMenus(true);
    // The tourney chosen belongs to the ladder left; the page stays until the title page comes.
    frametourney->cmdTClose_Click();
}

void frmMain::showTitlePage()
{
    browser()->Navigate(TitlePageUrl(AppState::LadderCode));
}

void frmMain::showSignupPage()
{
    browser()->Navigate(SignupUrl(AppState::LadderCode));
}

void frmMain::signedOff()
{
    setSignedInMenus(false);
}

void frmMain::showEvent(QShowEvent* event)
{
    ensureMenus();
    QMainWindow::showEvent(event);
    browser();
}

void frmMain::closeEvent(QCloseEvent* event)
{
    // Downloads still running in the browser window end first, or the program stays open, on the
    // user's word.
    frmBrowser* browser = Forms::existing<frmBrowser>();
    if (!m_unloading && browser && Forms::isLoaded(browser)
        && browser->holdExit([self = QPointer<frmMain>(this)] {
               if (self)
                   self->close();
           })) {
        event->ignore();
        return;
    }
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
    if (!m_placement->saveGeometry())
        MsgBox::show(this, placeNotKept());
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
        m_browser->widget()->resize(m_client->size());
}

void frmMain::mnuFileExit_Click()
{
    close();
}

void frmMain::mnuViewOptions_Click()
{
    MsgBox::show(this, QStringLiteral("No Options at this time."));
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
    listenTo(login);
    login->loginAs();
}

void frmMain::logoff_Click()
{
    frmLogoff* logoff = Forms::get<frmLogoff>();
    connect(logoff, &frmLogoff::signedOff, this, &frmMain::signedOff, Qt::UniqueConnection);
    logoff->exec();
}
