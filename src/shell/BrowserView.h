// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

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

    using Factory = std::function<std::unique_ptr<BrowserView>(QWidget* parent)>;
    // Makes the views of the windows; tests put in a stand-in that records what it was asked.
    static std::unique_ptr<BrowserView> create(QWidget* parent);
    static void setFactory(Factory factory);
    // Where the web module is looked for; tests point it at a folder without one.
    static void setModuleSearchPath(const QStringList& dirs);
};
