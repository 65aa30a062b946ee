// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include "base/BrowserView.h"

#include <QStringList>
#include <QWidget>
#include <functional>

// A browser view that only records what it was asked to do, and raises the events a test asks
// for.
class FakeBrowserView : public BrowserView
{
public:
    explicit FakeBrowserView(QWidget* parent, QStringList* log)
        : m_widget(new QWidget(parent))
        , m_log(log)
    {
        latest = this;
    }
    ~FakeBrowserView() override
    {
        if (latest == this)
            latest = nullptr;
    }
    QWidget* widget() override { return m_widget; }
    void Navigate(const QString& address) override
    {
        m_log->append(QStringLiteral("Navigate ") + address
            + (probe ? QStringLiteral(" ") + probe() : QString()));
    }
    void Stop() override { m_log->append(QStringLiteral("Stop")); }
    void Refresh() override { m_log->append(QStringLiteral("Refresh")); }
    void GoBack() override { m_log->append(QStringLiteral("GoBack")); }
    void GoForward() override { m_log->append(QStringLiteral("GoForward")); }
    void CancelDownload(quint32 id) override
    {
        m_log->append(QStringLiteral("CancelDownload %1").arg(id));
    }
    QString LocationName() const override { return name; }
    QString LocationURL() const override { return url; }
    bool Busy() const override { return busy; }

    // The view commits an address, as a page starts to arrive.
    void commit(const QString& address, const QString& title)
    {
        url = address;
        name = title;
        if (NavigateComplete2)
            NavigateComplete2();
    }
    // The load ends.
    void finish()
    {
        busy = false;
        if (DownloadComplete)
            DownloadComplete();
    }

    // The page offers a file; a view nobody answers refuses it.
    void offer(
        quint32 id, const QString& suggestedName, const QString& site = QString(), int page = 0)
    {
        if (DownloadOffered)
            DownloadOffered({ id, suggestedName, site, page, QString() });
        else
            CancelDownload(id);
    }

    QString name;
    QString url;
    bool busy = false;

    // Routes every view the windows make into one log.
    static void install(QStringList* log)
    {
        BrowserView::setFactory(
            [log](QWidget* parent) { return std::make_unique<FakeBrowserView>(parent, log); });
    }

    // What else a navigation should note, such as which windows are up at that moment.
    static inline std::function<QString()> probe;
    // The view made last, while it lives.
    static inline FakeBrowserView* latest = nullptr;

private:
    QWidget* m_widget;
    QStringList* m_log;
};
