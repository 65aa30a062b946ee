// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include "MainPlacement.h"
#include "base/BrowserView.h"
#include "base/Form.h"
#include "base/MenuRow.h"

#include <QMainWindow>
#include <QMap>
#include <memory>
#include <vector>

class QAction;
class TourneyPanel;
class frmLogin;

// The main window: the menu bar with every league command, and the browser view filling the rest.
class frmMain : public QMainWindow, public Form
{
    Q_OBJECT

public:
    static QString caption();
    // Said when the settings file did not take the window's place.
    static QString placeNotKept();
    // At start-up the menus wait until the login dialog is drawn: this window is hidden until the
    // dialog returns, and the menu bar's first image loads Qt's image plugins.
    static void menusOnceDrawn() { s_menusLater = true; }

    frmMain();
    ~frmMain() override;

    QWidget* widget() override { return this; }
    void Form_Load() override;

    // The view is created on first use, so the costly web engine never delays start-up.
    BrowserView* browser();
    bool hasBrowser() const { return m_browser != nullptr; }
    // Starts the web engine and makes the view, hidden, on an empty page, before any page is
    // asked for.
    void prepareBrowser();
    QAction* menuEntry(const QString& name) const { return m_entries.value(name); }
    // The tourney panel, laid over the top-left of the view; hidden until a tourney is chosen.
    TourneyPanel* frametourney = nullptr;

    // The sign-in guard of the ladder commands: false, after telling the user, while signed out.
    bool RequireLogin();
    // Login As and Log Off show opposite states: one of them is always the way forward.
    void setSignedInMenus(bool signedIn);

    // Start-up step one, also used on its own by tests.
    void loadGeometry() { m_placement->loadGeometry(); }

public slots:
    void mnuFileExit_Click();
    void mnuViewOptions_Click();
    void mnuViewWebBrowser_Click();
    void mnuHelpHelp_Click();
    void mnuHelpAbout_Click();
    void mnuHelpUpgrade_Click();
    void stop_Click();
    void refresh_Click();
    void login_Click();
    void logoff_Click();
    void Form_Resize();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // File and View, then the ladder's and the tourneys' menus, then Help and the bar commands.
    std::vector<MenuRow> menuTable();
    void buildMenuBar();
    // Builds the menus the first time it is called.
    void ensureMenus();
    void runEntry(const MenuRow& entry);
    // The view as the subsystems are handed it: made on first use.
    std::function<BrowserView&()> viewSource();
    // What the login dialog reports, heard once per dialog.
    void listenTo(frmLogin* login);
    // The login dialog as File, Switch Ladder runs it, listened to.
    frmLogin* loginDialog();
    void ladderSwitched();
    void showTitlePage();
    void showSignupPage();
    void signedOff();
    void Form_Unload();

    QWidget* m_client = nullptr;
    MainPlacement* m_placement = nullptr;
    std::unique_ptr<BrowserView> m_browser;
    std::vector<MenuRow> m_menuTable;
    QMap<QString, QAction*> m_entries;
    bool m_unloading = false;
    bool m_menusBuilt = false;
    static inline bool s_menusLater = false;
};
