// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "BrowserView.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QOpenGLContext>

// Qt's own setter of the context all windows share, declared in its private headers.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace {
BrowserView::Factory& factory()
{
    static BrowserView::Factory f;
    return f;
}

using Create = BrowserView* (*)(QWidget*);

// The web engine draws through a context shared with the windows. Made here, not before the
// application as usual, because loading a GL driver would hold up the login dialog.
void shareGlContexts()
{
    if (QOpenGLContext::globalShareContext())
        return;
    auto* context = new QOpenGLContext(QCoreApplication::instance());
    context->setFormat(QSurfaceFormat::defaultFormat());
    context->create();
    qt_gl_set_global_share_context(context);
}

// The web engine is a large library; it is loaded with the first view, never at start-up.
Create loadWebModule()
{
    static Create create = [] {
        shareGlContexts();
        const QString name = QStringLiteral("rungsmith_web");
        for (const QString& dir :
            { QCoreApplication::applicationDirPath(), QStringLiteral(RUNGSMITH_WEB_MODULE_DIR) }) {
            QLibrary module(dir + QLatin1Char('/') + name);
            if (auto f = reinterpret_cast<Create>(module.resolve("rungsmith_createWebBrowserView")))
                return f;
        }
        qFatal("rungsmith: the browser view module %s cannot be loaded", qPrintable(name));
        return Create(nullptr);
    }();
    return create;
}
} // namespace

std::unique_ptr<BrowserView> BrowserView::create(QWidget* parent)
{
    if (factory())
        return factory()(parent);
    return std::unique_ptr<BrowserView>(loadWebModule()(parent));
}

void BrowserView::setFactory(Factory f)
{
    factory() = std::move(f);
}
