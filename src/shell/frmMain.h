// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include "BrowserView.h"
#include "Form.h"
#include "Twips.h"

#include <QKeySequence>
#include <QMainWindow>
#include <QMap>
#include <memory>
#include <vector>

class QAction;
class QTimer;
class TourneyPanel;

// The main window: the menu bar with every league command, and the browser view filling the rest.
class frmMain : public QMainWindow, public Form
{
    Q_OBJECT

public:
    // One row of the menu bar; a row with no entry name is a command on the bar itself.
    struct MenuEntry
    {
        const char* menu;
        const char* menuCaption;
        const char* name;
        const char* caption;
        QKeySequence shortcut;
        bool guarded;
        void (frmMain::*handler)();
    };
    static const std::vector<MenuEntry>& menuTable();

    static QString caption();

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
    void loadGeometry();
    void saveGeometry();

public slots:
    void mnuFileExit_Click();
    void mnuViewOptions_Click();
    void mnuViewWebBrowser_Click();
    void mnuHelpHelp_Click();
    void mnuHelpAbout_Click();
    void mnuHelpUpgrade_Click();
    void main2_Click();
    void stop_Click();
    void refresh_Click();
    void login_Click();
    void logoff_Click();
    void how_Click();
    void rules_Click();
    void signup_Click();
    void edit_Click();
    void withdraw_Click();
    void report_Click();
    void find_Click();
    void results_Click();
    void standings_Click();
    void hof_Click();
    void challange_Click();
    void calendar_Click();
    void menu_Click();
    void Form_Resize();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenuBar();
    void runEntry(const MenuEntry& entry);
    void applyOuterGeometry();
    // Corrects the size once the frame is known; last is the final try.
    void settleFrame(bool last);
    void Form_Unload();

    QWidget* m_client = nullptr;
    std::unique_ptr<BrowserView> m_browser;
    QMap<QString, QAction*> m_entries;
    Twips::WindowRect m_loadedTwips;
    QRect m_outerTarget;
    QTimer* m_settleTimer = nullptr;
    // How long a busy window manager may take to frame the window; without one, none comes.
    static constexpr int FrameWaitMs = 10000;
    bool m_unloading = false;
};
