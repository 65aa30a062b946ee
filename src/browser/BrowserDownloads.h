// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include "base/BrowserView.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>

class DownloadsList;
class QMessageBox;
class QThread;
class QWidget;

// A browser window's downloads, each from the page's offer to its end: the question, the name
// reserved in the download folder, the view's transfer, the row in the list, and what is removed
// when it fails, is cancelled, or the window goes.
class BrowserDownloads : public QObject
{
public:
    BrowserDownloads(QWidget* window, BrowserView& view);
    // Ends every download left, as an unload does; the view must still be there.
    ~BrowserDownloads() override;

    // The list of the window's downloads, made when first needed.
    DownloadsList* list();
    // The downloads the user saved that are still running.
    QList<quint32> running() const;
    // When downloads still run, asks once whether to cancel them, and once they are cancelled
    // runs then. True when it asked, so the close waits for the answer. exiting: the whole
    // program is closing.
    bool holdClose(const std::function<void()>& then, bool exiting);
    // The window unloads: an open question counts as Cancel, every download ends, and no file of
    // theirs stays.
    void endAll();

private:
    enum class Phase
    {
        Asking,
        Saving,
        // The whole file is being moved into the download folder.
        Moving,
        Ended
    };
    // A finished file's move into place, off the interface thread.
    struct Move
    {
        std::atomic<qint64> copied { 0 };
        std::atomic<bool> stop { false };
        QString saved;
        QString error;
        QThread* thread = nullptr;
    };
    struct Item
    {
        QString name;
        // The name taken in the download folder once the user said Save.
        QString reserved;
        Phase phase = Phase::Asking;
        BrowserView::Download last;
        bool reported = false;
        std::shared_ptr<Move> move;
    };
    void offered(const BrowserView::Offer& offer);
    void answered(quint32 id, bool save);
    void progressed(const BrowserView::Download& download);
    void end(quint32 id, Item& item);
    void moveIntoPlace(quint32 id, Item& item, const BrowserView::Download& finished);
    void moved(quint32 id);
    void reportMoves();
    void show(const BrowserView::Download& download);
    void askToCancel(int running, bool exiting);
    static void dismiss(QMessageBox* question);

    QWidget* m_window;
    BrowserView& m_view;
    QHash<quint32, Item> m_items;
    QPointer<QMessageBox> m_saveQuestion;
    QPointer<QMessageBox> m_cancelQuestion;
    bool m_askedForExit = false;
    // What waits on the cancel question: the window's close, the program's exit.
    QList<std::function<void()>> m_afterCancel;
    QPointer<DownloadsList> m_list;
    // The page whose further offers the user refused, by the view's number of it.
    int m_refusedPage = -1;
    // Shows the progress of the moves while any runs.
    QTimer m_moveTicks;
    int m_cleaner = 0;
};
