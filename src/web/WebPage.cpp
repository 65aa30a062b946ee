// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "WebPage.h"

#include "OtherProgramLink.h"
#include "OwnWindowModal.h"
#include "base/AuthDialog.h"
#include "base/PageOrigin.h"

#include <QAuthenticator>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPointer>
#include <QSslCertificate>
#include <QSslError>
#include <QWebEngineCertificateError>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>
#include <utility>

namespace {
// Off unless asked for: a page may log its own address, which carries the password.
Q_LOGGING_CATEGORY(lcPageConsole, "rungsmith.page.console", QtWarningMsg)

// The engine's own text for the question before leaving a page.
const char* const LeaveText
    = "Are you sure you want to leave this page? Changes that you made may not be saved.";

bool isLeaveQuestion(const QString& msg)
{
    return msg == QLatin1String(LeaveText)
        || msg == QCoreApplication::translate("QWebEnginePage", LeaveText);
}

bool isHttps(const QUrl& url)
{
    return url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

// Stops each request of the page that the page's owner says must not go out.
class RequestGuard : public QWebEngineUrlRequestInterceptor
{
public:
    RequestGuard(WebPage* page)
        : QWebEngineUrlRequestInterceptor(page)
        , m_page(page)
    { }
    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        if (m_page->Blocked && m_page->Blocked(info.requestUrl()))
            info.block(true);
    }

private:
    WebPage* m_page;
};
} // namespace

WebPage::WebPage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent)
{
    setUrlRequestInterceptor(new RequestGuard(this));
    // A page whose renderer ended is gone; a load that merely starts leaves the page running.
    connect(this, &QWebEnginePage::renderProcessTerminated, this, [this] { allowDialogs(); });
    // Notifications, location, camera, microphone, the screen: none is the page's to have, and
    // an unanswered request would leave the page waiting for good.
    connect(this, &QWebEnginePage::featurePermissionRequested, this,
        [this](const QUrl& origin, Feature feature) {
            setFeaturePermission(origin, feature, PermissionDeniedByUser);
        });
    // Links to other programs reach this page only after a click of the user's.
    settings()->setUnknownUrlSchemePolicy(
        QWebEngineSettings::AllowUnknownUrlSchemesFromUserInteraction);
    connect(this, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        if (ok)
            m_passwordAsks.clear();
    });
    connect(this, &QWebEnginePage::authenticationRequired, this,
        [this](const QUrl& requestUrl, QAuthenticator* authenticator) {
            askForPassword(PageOrigin::hostAndPort(requestUrl), authenticator, false);
        });
    connect(this, &QWebEnginePage::proxyAuthenticationRequired, this,
        [this](const QUrl&, QAuthenticator* authenticator, const QString& proxyHost) {
            askForPassword(proxyHost.left(253), authenticator, true);
        });
    // The program's one store of trust decides, as for the sign-in, and only what the store can
    // settle: an authority the engine does not know. The engine names one error alone, so the
    // store also refuses what the engine would have: a wrong name, a date, a leaf not for
    // servers, a weak key or a SHA-1 signature, whoever signed it.
    connect(this, &QWebEnginePage::certificateError, this,
        [this](const QWebEngineCertificateError& error) {
            QWebEngineCertificateError decision = error;
            const QList<QSslCertificate> chain = error.certificateChain();
            if (!chain.isEmpty() && error.isOverridable()
                && error.type() == QWebEngineCertificateError::CertificateAuthorityInvalid
                && AuthorityTrusted && AuthorityTrusted(chain, error.url().host()))
                decision.acceptCertificate();
            else
                decision.rejectCertificate();
        });
}

void WebPage::allowDialogs()
{
    m_dialogsShown = 0;
    m_silenced = false;
}

bool WebPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    // An address with the password is an action of the player's, as a form's request is: the
    // engine's own reloads and a script's history moves never send it again.
    if (isMainFrame && type != NavigationTypeRedirect) {
        const bool allowed = std::exchange(m_resendAllowed, false);
        const bool again = type == NavigationTypeReload || type == NavigationTypeBackForward;
        if (again && !allowed && PageOrigin::carriesPassword(url)) {
            if (type == NavigationTypeReload)
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        if (ReloadRefused)
                            ReloadRefused();
                    },
                    Qt::QueuedConnection);
            return false;
        }
    }
    if (isMainFrame && type != NavigationTypeRedirect) {
        m_secretOverHttps = isHttps(url) && PageOrigin::carriesPassword(url);
        m_navigationStart = url;
        m_refusedWhy.clear();
        m_proxyCancelled.clear();
    }
    // An address built with the password that started out encrypted never goes on in the
    // clear, wherever the site sends it.
    if (isMainFrame && type == NavigationTypeRedirect && m_secretOverHttps && !isHttps(url)) {
        m_refusedWhy = QStringLiteral("it sent the address on to plain http, which was refused");
        // Told once the engine has left the navigation.
        QMetaObject::invokeMethod(
            this,
            [this, start = m_navigationStart] {
                if (NavigationRefused)
                    NavigationRefused(start);
            },
            Qt::QueuedConnection);
        return false;
    }
    // A web page may not open the computer's own files, whether in a view or with a program.
    if (url.isLocalFile() && type != NavigationTypeTyped && !this->url().isLocalFile())
        return false;
    if (!OtherProgramLink::isForOtherProgram(url))
        return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
    // Asked without waiting; refused here, so the engine opens nothing itself.
    if (!m_linkQuestion) {
        QWidget* view = QWebEngineView::forPage(this);
        if (view && view->window()->isVisible())
            m_linkQuestion
                = OtherProgramLink::ask(url, PageOrigin::hostAndPort(this->url()), view->window());
    }
    return false;
}

bool WebPage::ask(ScriptDialog::Kind kind, const QUrl& securityOrigin, const QString& msg,
    const QString& defaultValue, QString* result)
{
    if (m_silenced)
        return false;
    QWidget* view = QWebEngineView::forPage(this);
    if (!view)
        return false;
    const QUrl origin = securityOrigin.isEmpty() ? url() : securityOrigin;
    QPointer<WebPage> self = this;
    QPointer<ScriptDialog> dialog = new ScriptDialog(kind, PageOrigin::dialogTitle(origin), msg,
        defaultValue, m_dialogsShown > 0, view->window());
    ++m_dialogsShown;
    const int answer = execOverOwnWindow(dialog, view);
    if (self && dialog) {
        m_silenced = m_silenced || dialog->silenced();
        if (result)
            *result = dialog->value();
    }
    delete dialog;
    return answer == QDialog::Accepted;
}

void WebPage::javaScriptAlert(const QUrl& securityOrigin, const QString& msg)
{
    ask(ScriptDialog::Kind::Alert, securityOrigin, msg, QString(), nullptr);
}

bool WebPage::javaScriptConfirm(const QUrl& securityOrigin, const QString& msg)
{
    // A silenced page cannot hold the user on it.
    if (m_silenced && isLeaveQuestion(msg))
        return true;
    const bool leave = ask(ScriptDialog::Kind::Confirm, securityOrigin, msg, QString(), nullptr);
    if (!leave && isLeaveQuestion(msg) && NavigationCancelled)
        NavigationCancelled();
    return leave;
}

bool WebPage::javaScriptPrompt(
    const QUrl& securityOrigin, const QString& msg, const QString& defaultValue, QString* result)
{
    // A silenced page's prompt is answered at once, with nothing.
    if (m_silenced) {
        if (result)
            result->clear();
        return true;
    }
    QString value;
    const bool accepted
        = ask(ScriptDialog::Kind::Prompt, securityOrigin, msg, defaultValue, &value);
    if (result)
        *result = accepted ? value : QString();
    return accepted;
}

void WebPage::javaScriptConsoleMessage(
    JavaScriptConsoleMessageLevel, const QString& message, int lineNumber, const QString& sourceID)
{
    // The script's own address may carry the password: only its host and port are shown.
    qCInfo(lcPageConsole, "%s:%d: %s", qPrintable(PageOrigin::hostAndPort(QUrl(sourceID))),
        lineNumber, qPrintable(message));
}

void WebPage::askForPassword(const QString& host, QAuthenticator* authenticator, bool proxy)
{
    // A proxy is named as the sign-in names it, with its port.
    const QString named = proxy && ProxyName ? ProxyName(host) : QString();
    const QString site = named.isEmpty() ? host : named;
    const QString key = site + QLatin1Char('\n') + authenticator->realm();
    // Cancelled once in this navigation: its further requests, such as an error page's icon,
    // do not ask again.
    if (proxy && m_proxyCancelled.contains(key)) {
        *authenticator = QAuthenticator();
        return;
    }
    // A proxy's name and password known from the sign-in or another page are tried first.
    QString user;
    QString password;
    if (proxy && m_passwordAsks.value(key) == 0 && ProxyLoginKnown
        && ProxyLoginKnown(site, &user, &password)) {
        ++m_passwordAsks[key];
        authenticator->setUser(user);
        authenticator->setPassword(password);
        return;
    }
    const bool again = m_passwordAsks.value(key) > 0;
    QWidget* view = QWebEngineView::forPage(this);
    QPointer<WebPage> self = this;
    QPointer<AuthDialog> dialog = view
        ? new AuthDialog(site, authenticator->realm(), proxy, again, view->window())
        : nullptr;
    const bool given = dialog && execOverOwnWindow(dialog, view) == QDialog::Accepted && dialog;
    if (given && self) {
        ++m_passwordAsks[key];
        authenticator->setUser(dialog->user());
        authenticator->setPassword(dialog->password());
        if (proxy && ProxyLoginGiven)
            ProxyLoginGiven(site, dialog->user(), dialog->password());
    } else {
        // An empty authenticator cancels: the engine then shows the server's own page.
        *authenticator = QAuthenticator();
        if (self) {
            m_passwordAsks.remove(key);
            if (proxy)
                m_proxyCancelled.insert(key);
        }
    }
    delete dialog;
}
