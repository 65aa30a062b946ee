// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <memory>

class QObject;
class QSslCertificate;
class QUrl;
class QWidget;

// A browser view as the windows use it: go to an address, stop, reload.
class BrowserView
{
public:
    virtual ~BrowserView() = default;
    virtual QWidget* widget() = 0;
    virtual void Navigate(const QString& address) = 0;
    virtual void Stop() = 0;
    virtual void Refresh() = 0;

    // What the browser window asks besides; the main window never reads them back. A view that
    // shows no pages keeps these: no history, no page, never busy.
    virtual void GoBack() { }
    virtual void GoForward() { }
    virtual QString LocationName() const { return {}; }
    virtual QString LocationURL() const { return {}; }
    virtual bool Busy() const { return false; }
    // Starts the engine on an empty page that reaches no network, so the first real page need
    // not wait for it.
    virtual void warmUp() { }

    // The page zoom in percent, for every page the view shows from now on.
    virtual void setZoomPercent(int) { }
    virtual int zoomPercent() const { return 100; }

    // Keys and mouse buttons of the view ask its window for these. ZoomRequested: a step in
    // (1), out (-1) or back to the default (0); a view with no answer keeps its zoom.
    // CommandRequested: a view with no answer runs the command itself.
    enum class Command
    {
        Back,
        Forward,
        Refresh
    };
    std::function<void(int step)> ZoomRequested;
    std::function<void(Command)> CommandRequested;

    // Raised by the view, on the user-interface thread. NavigateComplete2: a new address has
    // been committed. DownloadComplete: a load has ended, whether it succeeded or not.
    std::function<void()> NavigateComplete2;
    std::function<void()> DownloadComplete;

    // A file the page offers for saving, with the host and port of the page. The view has begun
    // to fetch it into the program's private folder, out of the user's sight, and goes on until
    // the window cancels it. A view with no answer refuses every file.
    struct Offer
    {
        quint32 id = 0;
        QString suggestedName;
        QString site;
        // The view's number for the page that offered it; a page that replaces it has another.
        int page = 0;
        // Why the view cannot fetch the file at all, as "<folder> cannot be written": it is
        // refused, and only told. Empty when it is being fetched.
        QString unstaged;
    };
    std::function<void(const Offer&)> DownloadOffered;
    // A download's progress. path is the view's own file in the private folder: the window moves
    // it into place once Finished; the view removes it when cancelled. Saving is the window's
    // own: the whole file moving into place, received counting what was moved.
    struct Download
    {
        enum class State
        {
            Running,
            Saving,
            Finished,
            Failed,
            Cancelled
        };
        QString path;
        qint64 received = 0;
        qint64 total = -1;
        State state = State::Running;
        quint32 id = 0;
        // Why it failed, in the engine's words.
        QString reason;
        // Failed before any of it was fetched: the offer's unstaged is the reason.
        bool unstaged = false;
    };
    std::function<void(const Download&)> DownloadProgress;
    // Stops a download the view offered, and removes what it fetched of it.
    virtual void CancelDownload(quint32 id) { Q_UNUSED(id) }
    // The program ends at once, without running its destructors: the view removes its private
    // files now.
    virtual void endingNow() { }

    // The name and password a proxy host was given in this run, shared with the sign-in, and
    // where a new answer is kept for the rest of the run.
    std::function<bool(const QString& proxyHost, QString* user, QString* password)> ProxyLoginKnown;
    std::function<void(const QString& proxyHost, const QString& user, const QString& password)>
        ProxyLoginGiven;
    // "host:port" of a proxy the engine names by its host alone, as the sign-in names it.
    std::function<QString(const QString& proxyHost)> ProxyName;

    // How pages reach an address, by the proxy the sign-in takes: through a proxy or not,
    // blocked (a proxy set that cannot be used is never gone around), and why pages cannot get
    // through it, in a failure's words; empty when nothing stands in the way.
    struct Route
    {
        bool proxied = false;
        bool blocked = false;
        QString trouble;
    };
    std::function<Route(const QUrl& address)> RouteOf;
    // Whether the program's store of trust vouches for a chain whose authority the engine did
    // not know.
    std::function<bool(const QList<QSslCertificate>& chain, const QString& host)> AuthorityTrusted;

    // Set on the application when pages are to be drawn without GL, before the first view.
    static constexpr char SoftwareSceneProperty[] = "pagesDrawnInSoftware";

    using Factory = std::function<std::unique_ptr<BrowserView>(QWidget* parent)>;
    // Makes the views of the windows; tests put in a stand-in that records what it was asked.
    static std::unique_ptr<BrowserView> create(QWidget* parent);
    // Loads the web module off the user-interface thread, then calls ready on it (with context
    // still alive), so a window can make its view without a pause.
    static void loadModuleAhead(QObject* context, std::function<void()> ready);
    static void setFactory(Factory factory);
    // Where the web module is looked for; tests point it at a folder without one.
    static void setModuleSearchPath(const QStringList& dirs);
};
