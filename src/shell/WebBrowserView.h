// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include "BrowserView.h"

#include <QPointer>
#include <QWebEngineView>

class QWebEngineProfile;

// The real browser view. Its profile is off the record: addresses carry the password,
// so neither history, cache nor cookies may reach the disk.
class WebBrowserView : public BrowserView
{
public:
    explicit WebBrowserView(QWidget* parent);
    ~WebBrowserView() override;

    QWidget* widget() override;
    void Navigate(const QString& address) override;
    void Stop() override;
    void Refresh() override;

    QWebEngineView* view() const { return m_view; }
    static QWebEngineProfile* profile();

private:
    QPointer<QWebEngineView> m_view;
};
