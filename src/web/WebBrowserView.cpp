// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "WebBrowserView.h"

#include "base/LiveStatus.h"
#include "base/PageOrigin.h"
#include "base/ScreenReader.h"
#include "web/DownloadStaging.h"
#include "web/GiveWay.h"
#include "web/LoadFailure.h"
#include "web/PageFrame.h"
#include "web/ReadingCursor.h"
#include "web/ResendQuestion.h"
#include "web/SameViewPage.h"
#include "web/WebPage.h"

#include <QCoreApplication>
#include <QDir>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <QWebEngineDownloadRequest>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <utility>

namespace {

DownloadStaging* staging = nullptr;

// Why a download failed. The engine's own text for a transfer that ends short of its announced
// size, a reason newer than its list, says the user cancelled it.
QString failureReason(const QWebEngineDownloadRequest& download)
{
    constexpr int ContentLengthMismatch = 38;
    if (int(download.interruptReason()) == ContentLengthMismatch)
        return QStringLiteral("The server sent less than it announced.");
    return download.interruptReasonString();
}

// A sample of what league pages hold, in their typeface: headings, links in a row, a table.
const QString WarmUpScript = QStringLiteral(R"((function () {
  const d = document, b = d.body || d.documentElement.appendChild(d.createElement('body'));
  const s = d.createElement('div');
  s.style.cssText = 'font: 15px/1.45 "DejaVu Sans", sans-serif';
  s.innerHTML = '<h1>Ladder</h1><nav style="display:flex;flex-wrap:wrap;gap:2px 14px">'
    + '<a href="#s">Standings</a><a href="#h">Hall</a></nav><table><tr><th>Rank</th>'
    + '<th>Player</th></tr><tr><td>1</td><td><b>Won</b> <i>Lost</i> 0123456789</td></tr>'
    + '</table><p><small>UTC</small></p>';
  b.appendChild(s);
  s.getBoundingClientRect();
  s.remove();
})())");
} // namespace

extern "C" Q_DECL_EXPORT BrowserView* rungsmith_createWebBrowserView(QWidget* parent)
{
    // Before the first scene of a view is made.
    if (QCoreApplication::instance()->property(BrowserView::SoftwareSceneProperty).toBool())
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    return new WebBrowserView(parent);
}

QWebEngineProfile* WebBrowserView::profile()
{
    // A profile without a storage name is off the record.
    static QWebEngineProfile* offTheRecord = [] {
        auto* p = new QWebEngineProfile(QCoreApplication::instance());
        p->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        p->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        staging = new DownloadStaging(
            QStandardPaths::writableLocation(QStandardPaths::CacheLocation), p);
        if (!staging->path().isEmpty())
            p->setDownloadPath(staging->path());
        return p;
    }();
    return offTheRecord;
}

WebBrowserView::WebBrowserView(QWidget* parent)
    : m_frame(new PageFrame(*this, parent))
    , m_view(m_frame->view())
{
    auto* page = new SameViewPage(profile(), m_view);
    m_view->setPage(page);
    // A closing page answers its pending scripts with nothing; that is no verdict on any load.
    // A widget says it is going before its children (the view, the page) go, so every answer
    // after that finds a newer load and is dropped.
    QObject::connect(m_frame, &QObject::destroyed, m_frame, [this] { ++m_loads; });
    page->settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    QObject::connect(page, &QWebEnginePage::loadingChanged, m_view,
        [this](const QWebEngineLoadingInfo& loading) { noticeLoading(loading); });
    page->ProxyLoginKnown = [this](const QString& host, QString* user, QString* password) {
        return ProxyLoginKnown && ProxyLoginKnown(host, user, password);
    };
    page->ProxyLoginGiven
        = [this](const QString& host, const QString& user, const QString& password) {
              if (ProxyLoginGiven)
                  ProxyLoginGiven(host, user, password);
          };
    page->ProxyName = [this](const QString& host) {
        return ProxyName ? ProxyName(host) : QString();
    };
    page->AuthorityTrusted = [this](const QList<QSslCertificate>& chain, const QString& host) {
        return AuthorityTrusted && AuthorityTrusted(chain, host);
    };
    page->Blocked = [this](const QUrl& address) {
        return RouteOf && RouteOf(address).blocked;
    };
    // The engine reports no end of a load whose redirect was refused: it ends here.
    page->NavigationRefused = [this](const QUrl& url) {
        m_view->stop();
        m_loading = false;
        m_requested = false;
        showFailure(url, static_cast<WebPage*>(m_view->page())->refusedWhy());
        if (DownloadComplete)
            DownloadComplete();
    };
    m_giveWay = new GiveWay(page);
    new ReadingCursor(m_view);
    m_giveWay->ReloadedForOther = [this] {
        m_frame->showNotice(PageFrame::ReloadedText, false);
    };
    m_giveWay->HeldForOther = [this] {
        m_frame->showNotice(
            PageFrame::NotReloadedText + QLatin1Char(' ') + PageFrame::SharedRendererText, true);
    };
    m_giveWay->RendererEnded = [this] {
        m_frame->showNotice(PageFrame::RendererEndedText, true);
    };
    page->ReloadRefused = [this] {
        m_frame->showNotice(PageFrame::NotReloadedText, true);
    };
    // Staying on a page with a leave-page question ends the navigation that asked it.
    page->NavigationCancelled = [this] {
        m_requested = false;
    };
    // The page has no signal for a committed address; each of these may follow one.
    QObject::connect(page, &QWebEnginePage::urlChanged, m_view, [this](const QUrl& url) {
        // A place in the same page is reached without a load of its own.
        if (url.hasFragment()
            && url.adjusted(QUrl::RemoveFragment) == m_committed.url.adjusted(QUrl::RemoveFragment))
            m_requested = false;
        noticeCommit();
    });
    QObject::connect(page, &QWebEnginePage::titleChanged, m_view, [this] { noticeCommit(); });
    QObject::connect(page, &QWebEnginePage::loadProgress, m_view, [this] { noticeCommit(); });
    QObject::connect(page, &QWebEnginePage::loadStarted, m_view, [this] {
        m_loading = true;
        m_requested = false;
    });
    QObject::connect(page, &QWebEnginePage::loadFinished, m_view, [this](bool ok) {
        m_loading = false;
        m_requested = false;
        noticeCommit();
        // A failure is told once its reason is known, so the window's title can name it.
        if (!ok && !m_failureNoted) {
            m_endPending = true;
            return;
        }
        m_failureNoted = false;
        if (ok)
            presentPage();
        if (DownloadComplete)
            DownloadComplete();
    });
    // The profile is shared, so each view takes only the downloads of its own page.
    QObject::connect(profile(), &QWebEngineProfile::downloadRequested, m_view,
        [this](QWebEngineDownloadRequest* download) { offerDownload(download); });
}

void WebBrowserView::noticeLoading(const QWebEngineLoadingInfo& loading)
{
    if (loading.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
        ++m_loads;
        m_endPending = false;
        m_failureNoted = false;
    }
    if (loading.status() == QWebEngineLoadingInfo::LoadStartedStatus
        || loading.status() == QWebEngineLoadingInfo::LoadSucceededStatus) {
        m_failedSite.clear();
        m_failedReason.clear();
        m_frame->hideFailure();
        return;
    }
    if (loading.status() != QWebEngineLoadingInfo::LoadFailedStatus)
        return;
    const bool refused = !page()->refusedWhy().isEmpty();
    if (loading.errorDomain() != QWebEngineLoadingInfo::HttpStatusCodeDomain) {
        if (loading.errorCode() != LoadFailure::Aborted || refused)
            showFailure(loading);
        endFailedLoad();
        return;
    }
    // An address with the password in it is never shown on an error page, which a proxy's own
    // page may do; it failed all the same.
    if (PageOrigin::carriesPassword(loading.url())) {
        showFailure(loading);
        endFailedLoad();
        return;
    }
    // A server's own error page is shown as it is; only one without a body is replaced.
    const int load = m_loads;
    m_view->page()->toPlainText([this, load, loading](const QString& text) {
        if (load != m_loads)
            return;
        if (text.trimmed().isEmpty())
            showFailure(loading);
        endFailedLoad();
    });
}

void WebBrowserView::showFailure(const QWebEngineLoadingInfo& loading)
{
    QString reason = LoadFailure::reason(loading);
    const QString refused = page()->refusedWhy();
    const Route route = RouteOf ? RouteOf(loading.url()) : Route();
    const bool status = loading.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain;
    if (!refused.isEmpty())
        reason = refused;
    else if (!route.trouble.isEmpty() && !status)
        reason = route.trouble;
    else if (route.proxied && status && loading.errorCode() >= 502 && loading.errorCode() <= 504)
        reason = QStringLiteral("the proxy did not reach it (HTTP %1)").arg(loading.errorCode());
    showFailure(loading.url(), reason);
}

void WebBrowserView::showFailure(const QUrl& url, const QString& reason)
{
    // A page of the computer's own has no host: its file's name stands for it.
    m_failedSite = url.isLocalFile() ? url.fileName().left(200) : PageOrigin::hostAndPort(url);
    m_failedReason = reason;
    m_present = false;
    m_frame->showFailure(
        QStringLiteral("The page at %1 cannot be shown: %2.")
            .arg(m_failedSite.isEmpty() ? QStringLiteral("this address") : m_failedSite,
                m_failedReason));
}

void WebBrowserView::presentPage()
{
    if (!m_present)
        return;
    m_present = false;
    if (!ScreenReader::listening())
        return;
    // As a browser does: the page takes the focus of its window, and its title is read out.
    const bool focus = m_view->isVisible() && m_view->window()->isActiveWindow();
    if (focus)
        m_view->setFocus(Qt::OtherFocusReason);
    const QString title = LocationName();
    if (!focus) {
        LiveStatus::announce(m_view, title);
        return;
    }
    // The engine shows a screen reader the document only as a pane without a name; its first
    // heading, given the focus, is read out with its level, and Tab and the screen reader's
    // keys go on from there. A page that placed its focus itself keeps it.
    const int load = m_loads;
    m_view->page()->runJavaScript(QStringLiteral(R"((function() {
            var now = document.activeElement;
            if (now && now !== document.body && now !== document.documentElement)
                return true;
            var heading = document.querySelector('h1, h2, h3, h4, h5, h6');
            if (!heading)
                return false;
            if (!heading.hasAttribute('tabindex'))
                heading.setAttribute('tabindex', '-1');
            heading.focus();
            return document.activeElement === heading;
        })())"),
        QWebEngineScript::ApplicationWorld, [this, load, title](const QVariant& focused) {
            if (load == m_loads && !focused.toBool())
                LiveStatus::announce(m_view, title);
        });
}

void WebBrowserView::endFailedLoad()
{
    if (!m_endPending) {
        m_failureNoted = true;
        return;
    }
    m_endPending = false;
    if (DownloadComplete)
        DownloadComplete();
}

void WebBrowserView::noticeCommit()
{
    const QWebEngineHistory* history = m_view->history();
    const QWebEngineHistoryItem item = history->currentItem();
    // Going back, the history points at the pending entry before the view's address moves.
    if (!item.isValid() || item.url() != m_view->url())
        return;
    const Entry entry { history->currentItemIndex(), item.url(), item.lastVisited() };
    if (entry.index == m_committed.index && entry.url == m_committed.url
        && entry.visited == m_committed.visited)
        return;
    m_committed = entry;
    m_giveWay->pageCommitted();
    // A page that a load replaced is gone, and its silenced dialogs with it; a move within the
    // page keeps them silenced.
    if (m_loading) {
        page()->allowDialogs();
        ++m_pages;
    }
    // A move within the page, by a place in it, its script's history or Back, loads nothing and
    // ends on its commit.
    if (!m_loading)
        m_requested = false;
    if (NavigateComplete2)
        NavigateComplete2();
}

void WebBrowserView::offerDownload(QWebEngineDownloadRequest* download)
{
    if (download->state() != QWebEngineDownloadRequest::DownloadRequested)
        return;
    const quint32 id = download->id();
    // The engine tries a broken transfer again under the same number: the user's answer stands.
    if (m_downloads.contains(id)) {
        if (m_ended.contains(id))
            download->cancel();
        else
            stage(download);
        return;
    }
    if (download->page() != m_view->page())
        return;
    if (!DownloadOffered) {
        download->cancel();
        return;
    }
    // The engine's own name is read as a path in the private folder, where ".." names the folder
    // above: the page's name is taken when it gave one.
    QString name = download->suggestedFileName();
    if (name.isEmpty())
        name = download->downloadFileName();
    // A file the player asked for by its address comes from its own host; one a page offers is
    // named by the page.
    const QUrl from = std::exchange(m_asked, false) ? download->url() : m_view->url();
    Offer offer { id, name, PageOrigin::hostAndPort(from), m_pages, {} };
    const QString folder = staging ? staging->path() : QString();
    if (folder.isEmpty()) {
        download->cancel();
        offer.unstaged = staging ? staging->error() : QString();
        DownloadOffered(offer);
        return;
    }
    // Made again when it had gone.
    if (profile()->downloadPath() != folder)
        profile()->setDownloadPath(folder);
    // The engine wants its answer now, the user's comes later: the file is fetched into the
    // private folder meanwhile.
    stage(download);
    DownloadOffered(offer);
}

void WebBrowserView::stage(QWebEngineDownloadRequest* download)
{
    const quint32 id = download->id();
    download->setDownloadDirectory(staging->path());
    download->setDownloadFileName(QString::number(id));
    m_downloads.insert(id, download);
    const auto report = [this, download] {
        if (!DownloadProgress || m_downloads.value(download->id()) != download
            || m_ended.contains(download->id()))
            return;
        Download progress;
        progress.path = QDir(download->downloadDirectory()).filePath(download->downloadFileName());
        progress.received = download->receivedBytes();
        progress.total = download->totalBytes();
        progress.id = download->id();
        switch (download->state()) {
        case QWebEngineDownloadRequest::DownloadCompleted:
            progress.state = Download::State::Finished;
            break;
        case QWebEngineDownloadRequest::DownloadCancelled:
            progress.state = Download::State::Cancelled;
            break;
        case QWebEngineDownloadRequest::DownloadInterrupted:
            progress.state = Download::State::Failed;
            progress.reason = failureReason(*download);
            break;
        default:
            break;
        }
        DownloadProgress(progress);
    };
    QObject::connect(download, &QWebEngineDownloadRequest::receivedBytesChanged, m_view, report);
    QObject::connect(download, &QWebEngineDownloadRequest::totalBytesChanged, m_view, report);
    QObject::connect(download, &QWebEngineDownloadRequest::stateChanged, m_view, report);
    download->accept();
}

void WebBrowserView::CancelDownload(quint32 id)
{
    endDownload(id);
}

void WebBrowserView::endDownload(quint32 id)
{
    if (!m_downloads.contains(id) || m_ended.contains(id))
        return;
    m_ended.insert(id);
    if (QWebEngineDownloadRequest* download = m_downloads.value(id))
        download->cancel();
    removeStaged(id);
}

void WebBrowserView::endingNow()
{
    const QList<quint32> ids = m_downloads.keys();
    for (quint32 id : ids)
        endDownload(id);
    if (staging)
        staging->remove();
}

void WebBrowserView::removeStaged(quint32 id)
{
    if (staging)
        staging->discard(QString::number(id));
}

WebBrowserView::~WebBrowserView()
{
    // No download runs on without its window.
    const QList<quint32> ids = m_downloads.keys();
    for (quint32 id : ids)
        endDownload(id);
    // The page must go before the profile it belongs to.
    delete m_frame;
}

QWidget* WebBrowserView::widget()
{
    return m_frame;
}

void WebBrowserView::setZoomPercent(int percent)
{
    m_zoomPercent = percent;
    // Kept by the page for each page it loads from now on.
    m_view->setZoomFactor(percent / 100.0);
}

void WebBrowserView::Navigate(const QString& address)
{
    m_frame->hideNotice();
    // Read as a browser's address box reads it: a bare host name gets its scheme.
    const QUrl url = QUrl::fromUserInput(address);
    // A script typed as an address would run in the page shown, with its rights; it is no place
    // to go, so nothing happens.
    if (url.scheme().compare(QLatin1String("javascript"), Qt::CaseInsensitive) == 0)
        return;
    // Busy from the request on: the engine reports the start of the load only a moment later.
    const auto go = [this, url] {
        m_requested = m_requested || url.isValid();
        m_asked = true;
        m_present = true;
        m_view->setUrl(url);
    };
    go();
    m_giveWay->userLeaves(go);
}

void WebBrowserView::Stop()
{
    m_frame->hideNotice();
    m_requested = false;
    m_loading = false;
    m_asked = false;
    m_view->stop();
    m_giveWay->userLeaves(nullptr);
}

void WebBrowserView::Refresh()
{
    m_frame->hideNotice();
    // The player's own word: a page with the password is sent again.
    const auto go = [this] {
        m_requested = m_requested || !m_view->url().isEmpty();
        page()->allowResend();
        m_view->reload();
    };
    go();
    m_giveWay->userLeaves(go);
}

void WebBrowserView::GoBack()
{
    m_frame->hideNotice();
    if (!resendAgreed(m_view->history()->backItem().url()))
        return;
    const auto go = [this] {
        // The engine shows a page's source in place of the page's own history entry; Back
        // returns to the page.
        if (m_view->url().scheme() == SameViewPage::ViewSourceScheme) {
            m_requested = true;
            m_view->setUrl(
                QUrl(m_view->url().toString().mid(SameViewPage::ViewSourceScheme.size() + 1)));
            return;
        }
        m_requested = m_requested || m_view->history()->canGoBack();
        page()->allowResend();
        m_view->back();
    };
    go();
    m_giveWay->userLeaves(go);
}

void WebBrowserView::GoForward()
{
    m_frame->hideNotice();
    if (!resendAgreed(m_view->history()->forwardItem().url()))
        return;
    const auto go = [this] {
        m_requested = m_requested || m_view->history()->canGoForward();
        page()->allowResend();
        m_view->forward();
    };
    go();
    m_giveWay->userLeaves(go);
}

bool WebBrowserView::resendAgreed(const QUrl& address)
{
    // Asked as a browser asks before a form is sent again.
    return !PageOrigin::carriesPassword(address)
        || ResendQuestion::ask(PageOrigin::hostAndPort(address), m_view);
}

WebPage* WebBrowserView::page() const
{
    return static_cast<WebPage*>(m_view->page());
}

QString WebBrowserView::LocationName() const
{
    if (!m_failedReason.isEmpty())
        return m_failedSite + QStringLiteral(": ") + m_failedReason;
    // A page without a title of its own is named by its address, which may carry the password.
    return PageOrigin::windowTitle(m_view->title(), m_view->url());
}

QString WebBrowserView::LocationURL() const
{
    return m_view->url().toString();
}

void WebBrowserView::warmUp()
{
    // Only a view that has shown nothing yet; about:blank starts a renderer that the first
    // league page may then use.
    if (!m_view->url().isEmpty())
        return;
    m_view->setUrl(QUrl(QStringLiteral("about:blank")));
    // Text laid out once in the blank page, then taken away, has the renderer load its fonts
    // and styles now rather than with the first league page. Nothing leaves the program.
    QObject::connect(
        m_view->page(), &QWebEnginePage::loadFinished, m_view,
        [page = m_view->page()](bool ok) {
            if (ok && page->url() == QUrl(QStringLiteral("about:blank")))
                page->runJavaScript(WarmUpScript, QWebEngineScript::ApplicationWorld);
        },
        Qt::SingleShotConnection);
}

bool WebBrowserView::Busy() const
{
    return m_loading || m_requested;
}
