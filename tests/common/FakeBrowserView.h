// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include "shell/BrowserView.h"

#include <QStringList>
#include <QWidget>
#include <functional>

// A browser view that only records what it was asked to do.
class FakeBrowserView : public BrowserView
{
public:
    explicit FakeBrowserView(QWidget* parent, QStringList* log)
        : m_widget(new QWidget(parent))
        , m_log(log)
    { }
    QWidget* widget() override { return m_widget; }
    void Navigate(const QString& address) override
    {
        m_log->append(QStringLiteral("Navigate ") + address
            + (probe ? QStringLiteral(" ") + probe() : QString()));
    }
    void Stop() override { m_log->append(QStringLiteral("Stop")); }
    void Refresh() override { m_log->append(QStringLiteral("Refresh")); }

    // Routes every view the windows make into one log.
    static void install(QStringList* log)
    {
        BrowserView::setFactory(
            [log](QWidget* parent) { return std::make_unique<FakeBrowserView>(parent, log); });
    }

    // What else a navigation should note, such as which windows are up at that moment.
    static inline std::function<QString()> probe;

private:
    QWidget* m_widget;
    QStringList* m_log;
};
