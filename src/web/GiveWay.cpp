// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "GiveWay.h"

#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <csignal>

GiveWay::GiveWay(QWebEnginePage* page)
    : QObject(page)
    , m_page(page)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &GiveWay::timeUp);
    connect(page, &QWebEnginePage::renderProcessTerminated, this, [this] {
        if (!m_ending)
            return;
        m_ending = false;
        // The engine ends the navigation the dead renderer held; the user's is done again.
        if (auto again = std::exchange(m_again, nullptr))
            QTimer::singleShot(0, this, std::move(again));
    });
}

void GiveWay::userLeaves(std::function<void()> again)
{
    m_again = std::move(again);
    if (m_ending || !m_page)
        return;
    m_renderer = m_page->renderProcessPid();
    if (m_renderer <= 0)
        return;
    // The page's script cannot see this question, asked in a world of its own; a renderer held
    // by a script never gets to it.
    const int asked = ++m_asked;
    const QPointer<GiveWay> self = this;
    m_page->runJavaScript(
        QStringLiteral("0"), QWebEngineScript::ApplicationWorld, [self, asked](const QVariant&) {
            if (self && self->m_asked == asked)
                self->m_timer.stop();
        });
    m_timer.start(WaitMs);
}

void GiveWay::pageCommitted()
{
    m_timer.stop();
    ++m_asked;
}

void GiveWay::timeUp()
{
    // Only the renderer that was asked, and only while it still shows this page.
    if (!m_page || m_page->renderProcessPid() != m_renderer || m_renderer <= 0)
        return;
    m_ending = ::kill(pid_t(m_renderer), SIGKILL) == 0;
}
