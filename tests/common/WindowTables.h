// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include "FakeBrowserView.h"

#include "base/Sites.h"

#include <QList>
#include <QPair>
#include <QTest>
#include <QWidget>
#include <functional>

// The tests that walk every window of a table: their set-up and their rows.
namespace WindowTables {
using Factory = std::function<QWidget*()>;
using Table = QList<QPair<const char*, Factory>>;

// Views that log instead of loading, and the demo league's site, which the login dialog shows.
inline void setUp(QStringList* log)
{
    FakeBrowserView::install(log);
    Sites sites = Sites::defaults();
    sites.MainSite = QStringLiteral("http://127.0.0.1:18080");
    Sites::setCurrent(sites);
}

// A row per window, named after it, holding its factory and whether it is shown before the
// check: a window laid out to its texts has its size only once shown.
inline void addRows(const Table& table, bool shown)
{
    for (const auto& [name, make] : table)
        QTest::newRow(name) << make << shown;
}

// The window a row makes, shown when the row says so.
inline std::unique_ptr<QWidget> make(const Factory& factory, bool shown)
{
    std::unique_ptr<QWidget> window(factory());
    if (shown) {
        window->show();
        (void)QTest::qWaitForWindowExposed(window.get());
    }
    return window;
}
} // namespace WindowTables

Q_DECLARE_METATYPE(WindowTables::Factory)
