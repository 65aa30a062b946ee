// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include <QObject>
#include <QPointer>

class QKeyEvent;
class QWebEngineView;

// A screen reader's browse-mode keys on a page, while one listens: each moves the page's focus
// to the next line, heading, table, link or cell, by a script of the program's own in a world
// the page's scripts cannot reach, and the end of a list is said as a notification. With no
// screen reader, or with a form field focused, the keys are the page's.
class ReadingCursor : public QObject
{
public:
    explicit ReadingCursor(QWebEngineView* view);

    // The world of the script: the program's other scripts in pages use another.
    static const quint32 World;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watch(QObject* child);
    // Whether the key was the cursor's: it then never reaches the page.
    bool take(QWidget* pageWidget, const QKeyEvent& key);

    QPointer<QWebEngineView> m_view;
    // A key handed back to a page whose focus turned out to be a field.
    bool m_passing = false;
};
