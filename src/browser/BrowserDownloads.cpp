// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "BrowserDownloads.h"

#include "DownloadQuestions.h"
#include "DownloadTarget.h"
#include "DownloadsList.h"
#include "base/LiveStatus.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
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
}

BrowserDownloads::~BrowserDownloads()
{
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
        if (it->phase == Phase::Saving)
            ids << it.key();
    }
    return ids;
}

void BrowserDownloads::offered(const BrowserView::Offer& offer)
{
    // One question at a time: what the page offers meanwhile is refused unasked.
    if (m_saveQuestion || m_items.contains(offer.id)) {
        m_view.CancelDownload(offer.id);
        return;
    }
    Item item;
    item.name = DownloadTarget::safeName(offer.suggestedName);
    m_items.insert(offer.id, item);
    // On the heap and without a loop of its own, so an unload of the window cannot pull it
    // away from under a waiting caller.
    auto* ask = new QMessageBox(m_window);
    ask->setAttribute(Qt::WA_DeleteOnClose);
    DownloadQuestions::save(*ask, item.name, offer.site);
    const quint32 id = offer.id;
    connect(ask, &QMessageBox::finished, this, [this, id](int result) {
        m_saveQuestion = nullptr;
        answered(id, result == QMessageBox::Save);
    });
    m_saveQuestion = ask;
    ask->open();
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
    case State::Finished: {
        QString error;
        it->phase = Phase::Ended;
        if (!DownloadTarget::moveInto(download.path, it->reserved, &error)) {
            QFile::remove(it->reserved);
            m_view.CancelDownload(download.id);
            shown.state = State::Failed;
            shown.reason = error;
        }
        break;
    }
    case State::Failed:
    case State::Cancelled:
        // Neither the reserved name nor the view's part of the file stays.
        it->phase = Phase::Ended;
        QFile::remove(it->reserved);
        m_view.CancelDownload(download.id);
        break;
    }
    show(shown);
}

void BrowserDownloads::end(quint32 id, Item& item)
{
    if (item.phase == Phase::Ended)
        return;
    const bool listed = item.phase == Phase::Saving;
    item.phase = Phase::Ended;
    m_view.CancelDownload(id);
    if (!item.reserved.isEmpty())
        QFile::remove(item.reserved);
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
    const QString name = QFileInfo(download.path).fileName();
    using State = BrowserView::Download::State;
    switch (download.state) {
    case State::Running:
        m_window->setWindowTitle(download.total > 0
                ? QStringLiteral("Downloading %1: %2%")
                      .arg(name, QString::number(download.received * 100 / download.total))
                : QStringLiteral("Downloading %1: %2 KB")
                      .arg(name, QString::number(download.received / 1024)));
        break;
    case State::Finished:
        m_window->setWindowTitle(QStringLiteral("Saved %1").arg(name));
        LiveStatus::announce(m_window, m_window->windowTitle());
        break;
    case State::Failed:
        m_window->setWindowTitle(QStringLiteral("Download failed: %1").arg(name));
        LiveStatus::announce(m_window, m_window->windowTitle());
        break;
    case State::Cancelled:
        m_window->setWindowTitle(QStringLiteral("Download cancelled: %1").arg(name));
        break;
    }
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
