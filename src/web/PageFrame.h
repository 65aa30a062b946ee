// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include "base/BrowserView.h"

#include <QUrl>
#include <QWidget>

class FindBar;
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
    // The wheel's turn not yet spent on a step; fine-grained wheels send small parts of one.
    int m_wheelAngle = 0;
    QUrl m_document;
};
