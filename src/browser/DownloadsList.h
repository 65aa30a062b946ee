// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include "base/BrowserView.h"

#include <QHash>
#include <QWidget>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

// The browser window's downloads: one row each with its name, progress, state and its Cancel and
// Open folder buttons.
class DownloadsList : public QWidget
{
public:
    explicit DownloadsList(QWidget* owner);

    // Adds the download's row, or brings it up to date.
    void report(const BrowserView::Download& download);
    QList<quint32> running() const;
    bool contains(quint32 id) const { return m_downloads.contains(id); }

    // What the row says of the download, and what the window's title says of it; the one place of
    // these texts.
    static QString stateText(const BrowserView::Download& download);
    static QString titleText(const BrowserView::Download& download);
    // A file that could not even be fetched: "<file> cannot be saved: <why>".
    static QString unstagedText(const BrowserView::Download& download);

    // Cancel was pressed on a running download.
    std::function<void(quint32 id)> CancelRequested;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Row
    {
        QWidget* row = nullptr;
        QLabel* name = nullptr;
        QProgressBar* progress = nullptr;
        QLabel* state = nullptr;
        QPushButton* cancel = nullptr;
        bool running = true;
    };
    Row& rowFor(const BrowserView::Download& download);

    QVBoxLayout* m_rows = nullptr;
    QLabel* m_empty = nullptr;
    QHash<quint32, Row> m_downloads;
};
