// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include "base/BrowserView.h"

#include <QUrl>
#include <QWidget>

class FindBar;
class QLabel;
class QPushButton;
class QWebEngineView;

// A view's whole area: the page above its find bar, and the keys and mouse buttons that act on
// the page (find, zoom, back and forward, refresh).
class PageFrame : public QWidget
{
    Q_OBJECT

public:
    PageFrame(BrowserView& owner, QWidget* parent);

    QWebEngineView* view() const { return m_view; }
    FindBar* findBar() const { return m_findBar; }

    // Stands in for a page that could not be shown; the engine's own error page would show the
    // whole address, which carries the password.
    void showFailure(const QString& text);
    void hideFailure();
    // A line above the page saying what happened to it without the player's asking; reload
    // offers the player's own Refresh beside it. The player's next command takes it away.
    void showNotice(const QString& text, bool reload);
    void hideNotice();

    // A page that shared its renderer with a hung page in the other window was loaded again.
    static const QString ReloadedText;
    // A page whose address carries the password is sent again only on the player's word, since
    // the league would do what it asks a second time; why its renderer ended follows.
    static const QString NotReloadedText;
    static const QString SharedRendererText;
    // The page's renderer ended on its own; the page went with it.
    static const QString RendererEndedText;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Key
    {
        Find,
        ZoomIn,
        ZoomOut,
        ZoomReset,
        Back,
        Forward,
        Refresh
    };
    void addKeys();
    void press(Key key);
    void watchPageWidget(QObject* child);
    void zoom(int step);
    void command(BrowserView::Command command);
    void noticeUrl(const QUrl& url);

    BrowserView& m_owner;
    QWebEngineView* m_view = nullptr;
    FindBar* m_findBar = nullptr;
    QLabel* m_failure = nullptr;
    QWidget* m_notice = nullptr;
    QLabel* m_noticeText = nullptr;
    QPushButton* m_reload = nullptr;
    // The wheel's turn not yet spent on a step; fine-grained wheels send small parts of one.
    int m_wheelAngle = 0;
    QUrl m_document;
};
