// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class BrowserView;
class QTimer;
class QWidget;

// A window's page zoom: the level kept in the settings under the window's key, the zoom keys of
// its view, and each new level shown in the window's title for a moment.
class PageZoom : public QObject
{
    Q_OBJECT

public:
    static constexpr int TitleMs = 1500;

    // Applies the stored level to the view and answers its zoom keys from now on.
    static void attach(QWidget* window, BrowserView& view, const QString& key);

private:
    PageZoom(QWidget* window, BrowserView& view, const QString& key);
    void step(int step);
    void showInTitle(const QString& caption);

    QWidget* m_window;
    BrowserView& m_view;
    QString m_key;
    QTimer* m_titleTimer = nullptr;
    // The title before the level was shown, and the level's own text.
    QString m_title;
    QString m_shown;
};
