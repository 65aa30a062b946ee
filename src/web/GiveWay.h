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
// user's navigation is done again on a fresh one.
class GiveWay : public QObject
{
public:
    explicit GiveWay(QWebEnginePage* page);

    // The user asked to leave the page; again does the same on a fresh renderer (none for Stop).
    void userLeaves(std::function<void()> again);
    // A new page has been committed: the old one gave way.
    void pageCommitted();

    // How long a renderer has to answer, in milliseconds.
    static constexpr int WaitMs = 2000;

private:
    void timeUp();

    QPointer<QWebEnginePage> m_page;
    QTimer m_timer;
    // The number of the last question put to the renderer, and the renderer asked.
    int m_asked = 0;
    qint64 m_renderer = 0;
    bool m_ending = false;
    std::function<void()> m_again;
};
