// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "BrowserView.h"
#include "ScreenReader.h"

#include "base/NetworkProxy.h"
#include "base/SystemTrust.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLibrary>
#include <QNetworkProxyFactory>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QThread>
#include <QUrl>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

// Qt's own setter of the context all windows share, declared in its private headers.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace {
BrowserView::Factory& factory()
{
    static BrowserView::Factory f;
    return f;
}

using Create = BrowserView* (*)(QWidget*);

QStringList& searchPath()
{
    static QStringList dirs;
    return dirs;
}

// Beside the program (the build folder), where the install layout puts it, and where it was
// built.
QStringList moduleDirs()
{
    if (!searchPath().isEmpty())
        return searchPath();
    const QString program = QCoreApplication::applicationDirPath();
    return { program, QDir::cleanPath(program + QStringLiteral("/" RUNGSMITH_WEB_MODULE_RELDIR)),
        QStringLiteral(RUNGSMITH_WEB_MODULE_DIR) };
}

// Stands where pages would be when the web module is missing, saying so.
class MissingView : public BrowserView
{
public:
    explicit MissingView(QWidget* parent, const QString& why)
        : m_label(new QLabel(why, parent))
    {
        m_label->setAlignment(Qt::AlignCenter);
        m_label->setWordWrap(true);
    }
    QWidget* widget() override { return m_label; }
    void Navigate(const QString&) override { }
    void Stop() override { }
    void Refresh() override { }

private:
    QLabel* m_label;
};

// An X server without direct rendering, as a virtual or remote one: whatever draws there with
// GL is the processor. Asked of the server itself, without loading a GL driver.
bool xServerDrawsInSoftware()
{
    const auto* x11
        = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return false;
    // Mesa renders directly through DRI3 or DRI2; the vendor driver with no DRI says NV-GLX.
    bool direct = false;
    for (const char* name : { "DRI3", "DRI2", "NV-GLX" }) {
        xcb_query_extension_reply_t* reply = xcb_query_extension_reply(connection,
            xcb_query_extension(connection, uint16_t(std::strlen(name)), name), nullptr);
        direct = direct || (reply && reply->present);
        std::free(reply);
    }
    return !direct;
}

// A display drawn by the processor, as on a virtual X server: the engine's own GPU path would
// only be a second software renderer.
bool softwareDisplay(QOpenGLContext* context)
{
    QOffscreenSurface surface;
    surface.create();
    if (!context->isValid() || !context->makeCurrent(&surface))
        return true;
    const QByteArray renderer
        = reinterpret_cast<const char*>(context->functions()->glGetString(GL_RENDERER));
    context->doneCurrent();
    for (const char* software : { "llvmpipe", "softpipe", "SwiftShader", "Software Rasterizer" }) {
        if (renderer.contains(software))
            return true;
    }
    return renderer.isEmpty();
}

// Variables set for the engine's start alone, unless the user set them; programs started later
// must not inherit them.
QList<QByteArray>& engineOnlyVariables()
{
    static QList<QByteArray> names;
    return names;
}

void forEngineOnly(const char* name, const char* value)
{
    if (qEnvironmentVariableIsSet(name))
        return;
    qputenv(name, value);
    engineOnlyVariables() << name;
}

// Once the first view is made, the engine has read them.
void dropEngineOnlyVariables()
{
    for (const QByteArray& name : std::as_const(engineOnlyVariables()))
        qunsetenv(name.constData());
    engineOnlyVariables().clear();
}

// Switches the engine reads once, as it starts; the user's own come after them and so win.
void tuneEngine(bool software)
{
    // Pages of the league carry little script: a small young generation is enough (about 1 MB
    // less with the title page shown; no GPU path, about 5 MB less).
    QByteArray flags = "--js-flags=--max-semi-space-size=1";
    if (software) {
        flags += " --disable-gpu";
        // The view's scene drawn in software as well, and no GL driver loaded at all: about
        // 55 MB less, and no shaders compiled as the main window first shows, which held the
        // first page back.
        QCoreApplication::instance()->setProperty(BrowserView::SoftwareSceneProperty, true);
        forEngineOnly("QT_XCB_GL_INTEGRATION", "none");
    }
    // Without it a screen reader finds each page empty; the engine reads it only as it starts.
    if (ScreenReader::pagesNeedAccessibility(ScreenReader::listen()))
        flags += " --force-renderer-accessibility";
    const QByteArray own = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", own.isEmpty() ? flags : flags + ' ' + own);
}

// The web engine draws through a context shared with the windows. Made here, not before the
// application as usual, because loading a GL driver would hold up the login dialog.
void shareGlContexts()
{
    if (QOpenGLContext::globalShareContext())
        return;
    auto* context = new QOpenGLContext(QCoreApplication::instance());
    context->setFormat(QSurfaceFormat::defaultFormat());
    // Left unmade where the display draws in software: nothing will draw with it.
    bool software = xServerDrawsInSoftware();
    if (!software) {
        context->create();
        software = softwareDisplay(context);
    }
    qt_gl_set_global_share_context(context);
    tuneEngine(software);
}

// The pages take the proxy the sign-in takes; set once, before the engine starts.
void shareNetwork()
{
    static const bool shared = [] {
        const QByteArray own = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        const QByteArray proxy = NetworkProxy::engineSwitches(NetworkProxy::current());
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", own.isEmpty() ? proxy : proxy + ' ' + own);
        // The engine reads proxy switches only while it follows the system's settings.
        QNetworkProxyFactory::setUseSystemConfiguration(true);
        return true;
    }();
    Q_UNUSED(shared)
}

// The engine names a proxy by its host alone; the pages, once told, by host and port.
QString proxyNamed(const QString& host)
{
    const NetworkProxy::Rules& rules = NetworkProxy::current();
    for (const QNetworkProxy& proxy : { rules.http, rules.https }) {
        if (proxy.type() != QNetworkProxy::NoProxy
            && (proxy.hostName() == host || NetworkProxy::nameOf(proxy) == host))
            return NetworkProxy::nameOf(proxy);
    }
    return {};
}

// The pages trust what the sign-in trusts, and take its proxy or none, never a way around it.
void shareTrustAndRoute(BrowserView& view)
{
    view.AuthorityTrusted = SystemTrust::trusted;
    view.RouteOf = [](const QUrl& address) {
        const NetworkProxy::Rules& rules = NetworkProxy::current();
        BrowserView::Route route;
        const QString unusable = NetworkProxy::unusableFor(rules, address);
        const QNetworkProxy proxy = NetworkProxy::proxyFor(rules, address);
        route.proxied = !unusable.isEmpty() || proxy.type() != QNetworkProxy::NoProxy;
        route.blocked = !unusable.isEmpty();
        if (route.blocked)
            route.trouble = QStringLiteral("the proxy setting %1 cannot be used").arg(unusable);
        else if (NetworkProxy::pagesCannotUse(proxy))
            route.trouble = QStringLiteral("the SOCKS proxy %1 wants a name and password, which "
                                           "pages cannot give it")
                                .arg(NetworkProxy::nameOf(proxy));
        return route;
    };
}

void shareProxyLogins(BrowserView& view)
{
    view.ProxyLoginKnown = [](const QString& host, QString* user, QString* password) {
        const QString proxy = proxyNamed(host);
        const NetworkProxy::Login login = NetworkProxy::login(proxy);
        if (proxy.isEmpty() || login.user.isEmpty())
            return false;
        *user = login.user;
        *password = login.password;
        return true;
    };
    view.ProxyName = proxyNamed;
    view.ProxyLoginGiven = [](const QString& host, const QString& user, const QString& password) {
        const QString proxy = proxyNamed(host);
        if (!proxy.isEmpty())
            NetworkProxy::remember(proxy, NetworkProxy::Login { user, password });
    };
}

// The web engine is a large library; it is loaded with the first view, never at start-up.
// Null, and said once on the terminal, when it cannot be found. Safe on any thread; the shared
// context must be made first.
Create loadWebModule(QString* why)
{
    static QString error;
    static Create create = [] {
        const QString name = QStringLiteral("rungsmith_web");
        QStringList tried;
        for (const QString& dir : moduleDirs()) {
            QLibrary module(dir + QLatin1Char('/') + name);
            if (auto f = reinterpret_cast<Create>(module.resolve("rungsmith_createWebBrowserView")))
                return f;
            tried << module.errorString();
        }
        error = QStringLiteral("Pages cannot be shown: the web view module (lib%1.so) is missing "
                               "or broken. Reinstalling Rungsmith should bring it back.")
                    .arg(name);
        qWarning("rungsmith: %s\n%s", qPrintable(error), qPrintable(tried.join(u'\n')));
        return Create(nullptr);
    }();
    *why = error;
    return create;
}
} // namespace

std::unique_ptr<BrowserView> BrowserView::create(QWidget* parent)
{
    if (factory())
        return factory()(parent);
    shareGlContexts();
    shareNetwork();
    QString why;
    if (Create make = loadWebModule(&why)) {
        std::unique_ptr<BrowserView> view(make(parent));
        dropEngineOnlyVariables();
        shareProxyLogins(*view);
        shareTrustAndRoute(*view);
        return view;
    }
    return std::make_unique<MissingView>(parent, why);
}

void BrowserView::loadModuleAhead(QObject* context, std::function<void()> ready)
{
    if (factory()) {
        QMetaObject::invokeMethod(context, std::move(ready), Qt::QueuedConnection);
        return;
    }
    // The module checks for the shared context as it loads.
    shareGlContexts();
    shareNetwork();
    QThread* loader = QThread::create([] {
        QString why;
        loadWebModule(&why);
    });
    QObject::connect(loader, &QThread::finished, context, std::move(ready));
    QObject::connect(loader, &QThread::finished, loader, &QObject::deleteLater);
    loader->start();
}

void BrowserView::setModuleSearchPath(const QStringList& dirs)
{
    searchPath() = dirs;
}

void BrowserView::setFactory(Factory f)
{
    factory() = std::move(f);
}
