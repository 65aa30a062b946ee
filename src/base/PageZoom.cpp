// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "PageZoom.h"

#include "AppSettings.h"
#include "BrowserView.h"
#include "ZoomLevels.h"

#include <QTimer>
#include <QWidget>

void PageZoom::attach(QWidget* window, BrowserView& view, const QString& key)
{
    // Owned by the window; the window also owns the view, and both go together.
    auto* zoom = new PageZoom(window, view, key);
    view.ZoomRequested = [zoom](int step) {
        zoom->step(step);
    };
}

PageZoom::PageZoom(QWidget* window, BrowserView& view, const QString& key)
    : QObject(window)
    , m_window(window)
    , m_view(view)
    , m_key(key)
{
    if (const auto stored
        = ZoomLevels::parse(AppSettings::GetSetting(ZoomLevels::Section, key, QString())))
        m_view.setZoomPercent(*stored);
    m_titleTimer = new QTimer(this);
    m_titleTimer->setSingleShot(true);
    m_titleTimer->setInterval(TitleMs);
    connect(m_titleTimer, &QTimer::timeout, this, [this] {
        // A title set meanwhile by the window is the newer one and stays.
        if (m_window->windowTitle() == m_shown)
            m_window->setWindowTitle(m_title);
    });
}

void PageZoom::step(int step)
{
    const int before = m_view.zoomPercent();
    const int after = ZoomLevels::stepped(before, step);
    if (after != before) {
        m_view.setZoomPercent(after);
        AppSettings::SaveSetting(ZoomLevels::Section, m_key, QString::number(after));
    }
    showInTitle(ZoomLevels::caption(after));
}

void PageZoom::showInTitle(const QString& caption)
{
    if (!m_titleTimer->isActive() || m_window->windowTitle() != m_shown)
        m_title = m_window->windowTitle();
    m_shown = caption;
    m_window->setWindowTitle(caption);
    m_titleTimer->start();
}
