// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "WebBrowserView.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace {
// Off unless asked for: a page may log its own address, which carries the password.
Q_LOGGING_CATEGORY(lcPageConsole, "rungsmith.page.console", QtWarningMsg)

// Links and scripts that ask for a new window open in this same view, so none is lost.
class SameViewPage : public QWebEnginePage
{
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    QWebEnginePage* createWindow(WebWindowType) override { return this; }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message,
        int lineNumber, const QString& sourceID) override
    {
        qCInfo(lcPageConsole, "%s:%d: %s", qPrintable(sourceID), lineNumber, qPrintable(message));
    }
};
} // namespace

extern "C" Q_DECL_EXPORT BrowserView* rungsmith_createWebBrowserView(QWidget* parent)
{
    return new WebBrowserView(parent);
}

QWebEngineProfile* WebBrowserView::profile()
{
    // A profile without a storage name is off the record.
    static QWebEngineProfile* offTheRecord = [] {
        auto* p = new QWebEngineProfile(QCoreApplication::instance());
        p->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        p->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        return p;
    }();
    return offTheRecord;
}

WebBrowserView::WebBrowserView(QWidget* parent)
    : m_view(new QWebEngineView(parent))
{
    m_view->setPage(new SameViewPage(profile(), m_view));
}

WebBrowserView::~WebBrowserView()
{
    // The page must go before the profile it belongs to.
    delete m_view;
}

QWidget* WebBrowserView::widget()
{
    return m_view;
}

void WebBrowserView::Navigate(const QString& address)
{
    m_view->setUrl(QUrl(address));
}

void WebBrowserView::Stop()
{
    m_view->stop();
}

void WebBrowserView::Refresh()
{
    m_view->reload();
}
