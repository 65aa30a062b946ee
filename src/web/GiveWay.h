// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>

class QWebEnginePage;

// Makes the user's own navigation win over a page that keeps its renderer busy, as a script in
// an endless loop does: a renderer that does not answer within a short time is ended, and the
// user's navigation is done again on a fresh one. A renderer is never judged while a page's
// question is on screen: the engine waits for the user's answer, in this window or another.
class GiveWay : public QObject
{
public:
    explicit GiveWay(QWebEnginePage* page);
    ~GiveWay() override;

    // The user asked to leave the page; again does the same on a fresh renderer (none for Stop).
    void userLeaves(std::function<void()> again);
    // A new page has been committed: the old one gave way.
    void pageCommitted();

    // Called when this page was reloaded because another page's renderer, which it shared, had
    // to be ended; the page lost what it held.
    std::function<void()> ReloadedForOther;
    // The same, for a page whose address carries the password: it is not loaded again, since
    // that would send the player's action a second time.
    std::function<void()> HeldForOther;
    // The page's renderer ended, neither by this nor at the program's end: crashed, or killed
    // by someone else. The page is not loaded again on its own.
    std::function<void()> RendererEnded;

    // Held while a page's question (a script dialog, a leave-page question, a password, a file
    // chooser) waits for the user.
    class Question
    {
    public:
        Question();
        ~Question();
        Question(const Question&) = delete;
        Question& operator=(const Question&) = delete;
    };
    static bool questionOpen();

    // How long a renderer has to answer, in milliseconds.
    static constexpr int WaitMs = 2000;

private:
    void ask();
    void timeUp();
    static void questionsClosed();

    QPointer<QWebEnginePage> m_page;
    QTimer m_timer;
    // The number of the last question put to the renderer, and the renderer asked.
    int m_asked = 0;
    qint64 m_renderer = 0;
    bool m_ending = false;
    // The time ran out while a question was on screen: the renderer is asked again after it.
    bool m_heldByQuestion = false;
    // Another page's renderer, shared with this page, is being ended.
    bool m_endedForOther = false;
    std::function<void()> m_again;
};
