// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "BrowserDownloads.h"

#include "DownloadQuestions.h"
#include "DownloadTarget.h"
#include "DownloadsList.h"
#include "base/LiveStatus.h"
#include "base/ProgramEnd.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <utility>

BrowserDownloads::BrowserDownloads(QWidget* window, BrowserView& view)
    : QObject(window)
    , m_window(window)
    , m_view(view)
{
    m_view.DownloadOffered = [this](const BrowserView::Offer& offer) {
        offered(offer);
    };
    m_view.DownloadProgress = [this](const BrowserView::Download& download) {
        progressed(download);
    };
    m_moveTicks.setInterval(200);
    connect(&m_moveTicks, &QTimer::timeout, this, &BrowserDownloads::reportMoves);
    // An end that skips the window's own, as the login dialog's Cancel, leaves nothing either.
    m_cleaner = ProgramEnd::addCleaner([this] { endAll(); });
}

BrowserDownloads::~BrowserDownloads()
{
    ProgramEnd::removeCleaner(m_cleaner);
    m_view.DownloadOffered = nullptr;
    m_view.DownloadProgress = nullptr;
    endAll();
}

DownloadsList* BrowserDownloads::list()
{
    if (!m_list) {
        m_list = new DownloadsList(m_window);
        m_list->CancelRequested = [this](quint32 id) {
            auto it = m_items.find(id);
            if (it != m_items.end())
                end(id, *it);
        };
    }
    return m_list;
}

QList<quint32> BrowserDownloads::running() const
{
    QList<quint32> ids;
    for (auto it = m_items.cbegin(); it != m_items.cend(); ++it) {
        if (it->phase == Phase::Saving || it->phase == Phase::Moving)
            ids << it.key();
    }
    return ids;
}

void BrowserDownloads::offered(const BrowserView::Offer& offer)
{
    if (m_items.contains(offer.id) || offer.page == m_refusedPage) {
        m_view.CancelDownload(offer.id);
        return;
    }
    Item item;
    item.name = DownloadTarget::safeName(offer.suggestedName);
    // Nothing was fetched, so there is nothing to ask: the list and the announcement say why.
    if (!offer.unstaged.isEmpty()) {
        item.phase = Phase::Ended;
        m_items.insert(offer.id, item);
        BrowserView::Download failed;
        failed.id = offer.id;
        failed.path = QDir(DownloadTarget::folder()).filePath(item.name);
        failed.state = BrowserView::Download::State::Failed;
        failed.reason = offer.unstaged;
        failed.unstaged = true;
        show(failed);
        return;
    }
    // One question at a time: what the page offers meanwhile is refused unasked, and so is all
    // a page offers once the user refused its further downloads.
    if (m_saveQuestion) {
        m_view.CancelDownload(offer.id);
        return;
    }
    m_items.insert(offer.id, item);
    // On the heap and without a loop of its own, so an unload of the window cannot pull it
    // away from under a waiting caller.
    auto* ask = new QMessageBox(m_window);
    ask->setAttribute(Qt::WA_DeleteOnClose);
    DownloadQuestions::save(*ask, item.name, offer.site);
    const quint32 id = offer.id;
    const QPointer<QPushButton> refuseAll = DownloadQuestions::refuseFurther(*ask);
    const int page = offer.page;
    connect(ask, &QMessageBox::finished, this, [this, id, ask, refuseAll, page](int result) {
        m_saveQuestion = nullptr;
        if (refuseAll && ask->clickedButton() == refuseAll)
            m_refusedPage = page;
        answered(id, result == QMessageBox::Save);
    });
    m_saveQuestion = ask;
    // Shown, not opened: open() would make it window-modal.
    ask->show();
}

void BrowserDownloads::answered(quint32 id, bool save)
{
    auto it = m_items.find(id);
    if (it == m_items.end() || it->phase != Phase::Asking)
        return;
    if (!save) {
        end(id, *it);
        m_items.erase(it);
        return;
    }
    QString error;
    const QString folder = DownloadTarget::folder();
    it->reserved = DownloadTarget::pathFor(folder, it->name, &error);
    if (it->reserved.isEmpty()) {
        // Said in the list, where the user looks for the file.
        m_view.CancelDownload(id);
        it->phase = Phase::Ended;
        BrowserView::Download failed;
        failed.id = id;
        failed.path = QDir(folder).filePath(it->name);
        failed.state = BrowserView::Download::State::Failed;
        failed.reason = error;
        show(failed);
        return;
    }
    it->phase = Phase::Saving;
    BrowserView::Download sofar = it->last;
    sofar.id = id;
    if (it->reported)
        progressed(sofar);
    else
        show({ it->reserved, 0, -1, BrowserView::Download::State::Running, id, {} });
}

void BrowserDownloads::progressed(const BrowserView::Download& download)
{
    auto it = m_items.find(download.id);
    if (it == m_items.end() || it->phase == Phase::Ended)
        return;
    it->last = download;
    it->reported = true;
    if (it->phase == Phase::Asking)
        return;
    using State = BrowserView::Download::State;
    BrowserView::Download shown = download;
    shown.path = it->reserved;
    switch (download.state) {
    case State::Running:
        break;
    case State::Finished:
        if (it->phase == Phase::Saving)
            moveIntoPlace(download.id, *it, download);
        return;
    case State::Saving:
        break;
    case State::Failed:
    case State::Cancelled:
        // Neither the reserved name nor the view's part of the file stays.
        it->phase = Phase::Ended;
        DownloadTarget::release(it->reserved);
        m_view.CancelDownload(download.id);
        break;
    }
    show(shown);
}

void BrowserDownloads::moveIntoPlace(quint32 id, Item& item, const BrowserView::Download& finished)
{
    // Across file systems the move is a copy as long as the file: the windows keep working.
    item.phase = Phase::Moving;
    auto move = std::make_shared<Move>();
    item.move = move;
    const QString from = finished.path;
    const QString to = item.reserved;
    move->thread = QThread::create([move, from, to] {
        move->saved = DownloadTarget::moveInto(from, to, &move->error, [move](qint64 copied) {
            move->copied = copied;
            return !move->stop;
        });
    });
    connect(move->thread, &QThread::finished, this, [this, id] { moved(id); });
    BrowserView::Download saving = finished;
    saving.path = item.reserved;
    saving.received = 0;
    saving.total = finished.received;
    saving.state = BrowserView::Download::State::Saving;
    item.last = saving;
    show(saving);
    move->thread->start();
    m_moveTicks.start();
}

void BrowserDownloads::reportMoves()
{
    bool anyLeft = false;
    for (auto it = m_items.begin(); it != m_items.end(); ++it) {
        if (it->phase != Phase::Moving || !it->move)
            continue;
        anyLeft = true;
        it->last.received = it->move->copied;
        show(it->last);
    }
    if (!anyLeft)
        m_moveTicks.stop();
}

void BrowserDownloads::moved(quint32 id)
{
    auto it = m_items.find(id);
    if (it == m_items.end() || !it->move)
        return;
    const std::shared_ptr<Move> move = std::exchange(it->move, nullptr);
    move->thread->wait();
    delete move->thread;
    // Cancelled while it moved: the file does not stay, even when the move had just ended.
    if (it->phase != Phase::Moving) {
        if (!move->saved.isEmpty())
            QFile::remove(move->saved);
        return;
    }
    it->phase = Phase::Ended;
    BrowserView::Download shown = it->last;
    shown.id = id;
    if (move->saved.isEmpty()) {
        m_view.CancelDownload(id);
        shown.state = BrowserView::Download::State::Failed;
        shown.reason = move->error;
    } else {
        // A file put under the name meanwhile leaves the download the next free one.
        it->reserved = move->saved;
        shown.path = move->saved;
        shown.received = shown.total;
        shown.state = BrowserView::Download::State::Finished;
    }
    show(shown);
}

void BrowserDownloads::end(quint32 id, Item& item)
{
    if (item.phase == Phase::Ended)
        return;
    const bool listed = item.phase == Phase::Saving || item.phase == Phase::Moving;
    item.phase = Phase::Ended;
    m_view.CancelDownload(id);
    if (const std::shared_ptr<Move> move = std::exchange(item.move, nullptr)) {
        // Stopped within a step of the copy, which then removes its own partial file.
        move->stop = true;
        move->thread->wait();
        delete move->thread;
        if (!move->saved.isEmpty())
            QFile::remove(move->saved);
    }
    DownloadTarget::release(item.reserved);
    if (listed) {
        BrowserView::Download cancelled = item.last;
        cancelled.id = id;
        cancelled.path = item.reserved;
        cancelled.state = BrowserView::Download::State::Cancelled;
        show(cancelled);
    }
}

void BrowserDownloads::show(const BrowserView::Download& download)
{
    DownloadsList* shown = list();
    const bool isNew = !shown->contains(download.id);
    shown->report(download);
    if (isNew && !shown->isVisible())
        shown->show();
    m_window->setWindowTitle(DownloadsList::titleText(download));
    using State = BrowserView::Download::State;
    if (download.state == State::Finished || download.state == State::Failed)
        LiveStatus::announce(m_window, m_window->windowTitle());
}

bool BrowserDownloads::holdClose(const std::function<void()>& then, bool exiting)
{
    const int count = int(running().size());
    if (count == 0)
        return false;
    m_afterCancel << then;
    // One question, however often the user closes: an exit turns it into the exit's question.
    if (!m_cancelQuestion || (exiting && !m_askedForExit)) {
        dismiss(m_cancelQuestion);
        askToCancel(count, exiting);
    }
    m_window->raise();
    m_window->activateWindow();
    m_cancelQuestion->raise();
    return true;
}

void BrowserDownloads::askToCancel(int running, bool exiting)
{
    auto* ask = new QMessageBox(m_window);
    ask->setAttribute(Qt::WA_DeleteOnClose);
    const QPointer<QPushButton> cancelThem
        = DownloadQuestions::cancelRunning(*ask, running, exiting);
    connect(ask, &QMessageBox::finished, this, [this, ask, cancelThem] {
        const bool cancel = cancelThem && ask->clickedButton() == cancelThem;
        m_cancelQuestion = nullptr;
        const QList<std::function<void()>> waiting = std::exchange(m_afterCancel, {});
        m_askedForExit = false;
        if (!cancel)
            return;
        for (auto it = m_items.begin(); it != m_items.end(); ++it)
            end(it.key(), *it);
        for (const auto& then : waiting)
            then();
    });
    m_cancelQuestion = ask;
    m_askedForExit = exiting;
    ask->open();
}

void BrowserDownloads::dismiss(QMessageBox* question)
{
    // Never deleted at once: the unload may come from inside its own answer.
    if (!question)
        return;
    QObject::disconnect(question, &QMessageBox::finished, nullptr, nullptr);
    question->hide();
    question->deleteLater();
}

void BrowserDownloads::endAll()
{
    m_afterCancel.clear();
    dismiss(m_saveQuestion);
    dismiss(m_cancelQuestion);
    for (auto it = m_items.begin(); it != m_items.end(); ++it)
        end(it.key(), *it);
}
