// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "GiveWay.h"

#include "base/PageOrigin.h"

#include <QCoreApplication>
#include <QList>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <csignal>
#include <utility>

namespace {
QList<GiveWay*>& everyGiveWay()
{
    static QList<GiveWay*> all;
    return all;
}
int openQuestions = 0;
} // namespace

GiveWay::GiveWay(QWebEnginePage* page)
    : QObject(page)
    , m_page(page)
{
    everyGiveWay() << this;
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &GiveWay::timeUp);
    connect(page, &QWebEnginePage::renderProcessTerminated, this,
        [this](QWebEnginePage::RenderProcessTerminationStatus status) {
            if (std::exchange(m_endedForOther, false) && !m_ending) {
                QTimer::singleShot(0, this, [this] {
                    if (!m_page)
                        return;
                    // An address with the password is an action of the player's: sent once.
                    if (PageOrigin::carriesPassword(m_page->url())) {
                        if (HeldForOther)
                            HeldForOther();
                        return;
                    }
                    // The page is shown again, on a renderer of its own.
                    m_page->triggerAction(QWebEnginePage::Reload);
                    if (ReloadedForOther)
                        ReloadedForOther();
                });
                return;
            }
            if (!m_ending) {
                if (status != QWebEnginePage::NormalTerminationStatus && RendererEnded)
                    RendererEnded();
                return;
            }
            m_ending = false;
            // The engine ends the navigation the dead renderer held; the user's is done again.
            if (auto again = std::exchange(m_again, nullptr))
                QTimer::singleShot(0, this, std::move(again));
        });
}

GiveWay::~GiveWay()
{
    everyGiveWay().removeAll(this);
}

GiveWay::Question::Question()
{
    ++openQuestions;
}

GiveWay::Question::~Question()
{
    if (--openQuestions == 0)
        QTimer::singleShot(0, qApp, &GiveWay::questionsClosed);
}

bool GiveWay::questionOpen()
{
    return openQuestions > 0;
}

void GiveWay::questionsClosed()
{
    if (openQuestions > 0)
        return;
    // Each page that was waiting has its renderer asked anew, with the full time to answer.
    for (GiveWay* giveWay : everyGiveWay()) {
        if (std::exchange(giveWay->m_heldByQuestion, false))
            giveWay->ask();
    }
}

void GiveWay::userLeaves(std::function<void()> again)
{
    m_again = std::move(again);
    if (m_ending || !m_page)
        return;
    ask();
}

void GiveWay::ask()
{
    m_renderer = m_page ? m_page->renderProcessPid() : 0;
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
    m_heldByQuestion = false;
    ++m_asked;
}

void GiveWay::timeUp()
{
    // Only the renderer that was asked, and only while it still shows this page.
    if (!m_page || m_page->renderProcessPid() != m_renderer || m_renderer <= 0)
        return;
    // A page waiting on a question, its own or another window's, is not hung.
    if (questionOpen()) {
        m_heldByQuestion = true;
        return;
    }
    // The other pages of this renderer end with it: they are loaded again on their own.
    QList<GiveWay*> sharing;
    for (GiveWay* other : everyGiveWay()) {
        if (other != this && other->m_page && other->m_page->renderProcessPid() == m_renderer)
            sharing << other;
    }
    m_ending = ::kill(pid_t(m_renderer), SIGKILL) == 0;
    if (m_ending) {
        for (GiveWay* other : std::as_const(sharing))
            other->m_endedForOther = true;
    }
}
