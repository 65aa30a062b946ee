// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include "base/BrowserView.h"
#include "base/Form.h"

#include <QWidget>
#include <functional>
#include <memory>

class BrowserDownloads;
class DownloadsList;
class QAction;
class QComboBox;
class QLabel;
class QTimer;
class QToolBar;

// The general-purpose browser window: toolbar, address list and a view, for pages outside the
// league.
class frmBrowser : public QWidget, public Form
{
    Q_OBJECT

public:
    frmBrowser();
    ~frmBrowser() override;

    // Opens the window on an address; when it is open already, only brings it to the front.
    static void Open(const QString& startingAddress);

    QWidget* widget() override { return this; }
    void Form_Load() override;
    void Form_QueryUnload() override;

    QString StartingAddress;

    QToolBar* tbToolBar = nullptr;
    QWidget* picAddress = nullptr;
    QLabel* lblAddress = nullptr;
    QComboBox* cboAddress = nullptr;
    QTimer* timTimer = nullptr;
    BrowserView* brwWebBrowser() const { return m_view.get(); }
    QAction* button(const QString& key) const;
    // The list of this window's downloads, made when first needed.
    DownloadsList* downloads();
    // The program is exiting: when downloads still run, asks whether to cancel them, and then
    // runs exit again. True when it asked, so the exit waits.
    bool holdExit(const std::function<void()>& exit);

public slots:
    void Form_Resize();
    void cboAddress_Click();
    void cboAddress_KeyPress(int KeyAscii);
    void brwWebBrowser_DownloadComplete();
    void brwWebBrowser_NavigateComplete2();
    void timTimer_Timer();
    void tbToolBar_ButtonClick(QAction* Button);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildToolBar();

    std::unique_ptr<BrowserView> m_view;
    bool SuppressAddressClick = false;
    // The box's focus is leaving: an activation now is not the user's choice of an entry.
    bool m_addressLosingFocus = false;
    BrowserDownloads* m_downloads = nullptr;
    // The user has typed in the address box since last going anywhere: a page's own moves leave
    // the text alone.
    bool m_typing = false;
};
