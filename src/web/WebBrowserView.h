// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include "base/BrowserView.h"

#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QUrl>
#include <QWebEngineView>

class GiveWay;
class PageFrame;
class QWebEngineLoadingInfo;
class QWebEngineDownloadRequest;
class QWebEngineProfile;
class WebPage;

// The real browser view. Its profile is off the record: addresses carry the password,
// so neither history, cache nor cookies may reach the disk.
class WebBrowserView : public BrowserView
{
public:
    explicit WebBrowserView(QWidget* parent);
    ~WebBrowserView() override;

    QWidget* widget() override;
    void Navigate(const QString& address) override;
    void Stop() override;
    void Refresh() override;
    void GoBack() override;
    void GoForward() override;
    QString LocationName() const override;
    QString LocationURL() const override;
    bool Busy() const override;
    void warmUp() override;
    void setZoomPercent(int percent) override;
    int zoomPercent() const override { return m_zoomPercent; }
    void CancelDownload(quint32 id) override;
    void endingNow() override;

    QWebEngineView* view() const { return m_view; }
    static QWebEngineProfile* profile();

private:
    WebPage* page() const;
    // Whether the player agrees to go to an address in the history; one with the password is
    // sent again only when the player says so.
    bool resendAgreed(const QUrl& address);
    void noticeCommit();
    void presentPage();
    void noticeLoading(const QWebEngineLoadingInfo& loading);
    void showFailure(const QWebEngineLoadingInfo& loading);
    void showFailure(const QUrl& url, const QString& reason);
    void endFailedLoad();
    void offerDownload(QWebEngineDownloadRequest* download);
    // Accepts the download into the private folder and reports its progress.
    void stage(QWebEngineDownloadRequest* download);
    // Cancels the download and removes its files; also what the destructor does to each.
    void endDownload(quint32 id);
    void removeStaged(quint32 id);

    // The view's area, holding the page view above its find bar.
    QPointer<PageFrame> m_frame;
    QPointer<QWebEngineView> m_view;
    QPointer<GiveWay> m_giveWay;
    int m_zoomPercent = 100;
    // The host and port of a page that could not be shown, and why.
    QString m_failedSite;
    QString m_failedReason;
    // A failed load ends once both the engine's end and its reason have come, in either order.
    bool m_endPending = false;
    bool m_failureNoted = false;
    // Loads started so far, so a late answer about an earlier one is known.
    int m_loads = 0;
    // Pages a load has put in the view so far.
    int m_pages = 0;
    // A load has started; a navigation has been asked for and not yet started or committed.
    bool m_loading = false;
    bool m_requested = false;
    // The player asked for an address that has not yet put a page in the view: a file it gives
    // comes from that address.
    bool m_asked = false;
    // A page asked for by a command, presented to a screen reader once it has loaded.
    bool m_present = false;
    // Every download of this view by the engine's number, and those cancelled or refused.
    QHash<quint32, QPointer<QWebEngineDownloadRequest>> m_downloads;
    QSet<quint32> m_ended;
    // The history entry last reported as committed: its index, address and time of visit.
    struct Entry
    {
        int index = -1;
        QUrl url;
        QDateTime visited;
    } m_committed;
};
