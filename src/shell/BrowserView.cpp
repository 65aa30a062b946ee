// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "BrowserView.h"

#include <QCoreApplication>
#include <QLibrary>

namespace {
BrowserView::Factory& factory()
{
    static BrowserView::Factory f;
    return f;
}

using Create = BrowserView* (*)(QWidget*);

// The web engine is a large library; it is loaded with the first view, never at start-up.
Create loadWebModule()
{
    static Create create = [] {
        const QString name = QStringLiteral("rungsmith_web");
        for (const QString& dir : { QCoreApplication::applicationDirPath(), QStringLiteral(RUNGSMITH_WEB_MODULE_DIR) }) {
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
