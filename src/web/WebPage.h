// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include "ScriptDialog.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QSslCertificate>
#include <QWebEnginePage>
#include <functional>

class QAuthenticator;
class QMessageBox;

// A page that is not trusted: its script dialogs block only its own window and can be silenced,
// they, the password dialog and its console messages (off unless asked for) name only its host
// and port. It gets none of the desktop's
// devices, and opens a link with another program only when the user says so.
class WebPage : public QWebEnginePage
{
public:
    WebPage(QWebEngineProfile* profile, QObject* parent);

    // Called when the user answers a leave-page question by staying.
    std::function<void()> NavigationCancelled;
    // The name and password a proxy host was given in this run, and where a new answer is kept.
    std::function<bool(const QString& proxyHost, QString* user, QString* password)> ProxyLoginKnown;
    std::function<void(const QString& proxyHost, const QString& user, const QString& password)>
        ProxyLoginGiven;
    // "host:port" of the proxy the engine names by its host alone; empty when unknown.
    std::function<QString(const QString& proxyHost)> ProxyName;
    // Whether the program's store of trust vouches for a chain of an authority the engine did
    // not know.
    std::function<bool(const QList<QSslCertificate>& chain, const QString& host)> AuthorityTrusted;
    // Whether a request must not go out at all: the proxy for it cannot be used.
    std::function<bool(const QUrl& address)> Blocked;

    // A navigation was refused on its way, named by where it started; refusedWhy() says why.
    std::function<void(const QUrl& url)> NavigationRefused;
    // Why the page's last navigation was refused on its way, in a failure's words; empty when
    // it was not.
    QString refusedWhy() const { return m_refusedWhy; }

    // The page that showed the dialogs is gone: the next one may show its own.
    void allowDialogs();

    // The player asked for the next reload or move in the history: it may send an address that
    // carries the password again. Any other such reload or move is refused.
    void allowResend() { m_resendAllowed = true; }
    // A reload of an address with the password that nobody asked for was refused.
    std::function<void()> ReloadRefused;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    void javaScriptAlert(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptConfirm(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptPrompt(const QUrl& securityOrigin, const QString& msg,
        const QString& defaultValue, QString* result) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message,
        int lineNumber, const QString& sourceID) override;

private:
    // Shows the dialog over the page's window; true when the user accepted it.
    bool ask(ScriptDialog::Kind kind, const QUrl& securityOrigin, const QString& msg,
        const QString& defaultValue, QString* result);
    void askForPassword(const QString& host, QAuthenticator* authenticator, bool proxy);

    // Dialogs the current page has shown, and whether the user stopped its further ones.
    int m_dialogsShown = 0;
    bool m_silenced = false;
    // The open question about a link to another program; one at a time.
    QPointer<QMessageBox> m_linkQuestion;
    // Host, port and realm of each password asked for on this page, so a second ask says that
    // the first answer was refused.
    QHash<QString, int> m_passwordAsks;
    // Proxies whose question the user cancelled during this navigation: not asked again in it.
    QSet<QString> m_proxyCancelled;
    // The navigation under way started over https with the password in its address.
    bool m_secretOverHttps = false;
    bool m_resendAllowed = false;
    QUrl m_navigationStart;
    QString m_refusedWhy;
};
