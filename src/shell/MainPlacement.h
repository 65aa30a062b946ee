// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include "base/Twips.h"

#include <QObject>
#include <QRect>

class QShowEvent;
class QTimer;
class QWidget;

// Where the main window stands: its outer rectangle read from the settings in twips, rescued
// onto a screen, corrected once the window manager has framed it, and written back.
class MainPlacement : public QObject
{
public:
    // Follows the window's showing, moves and resizes.
    explicit MainPlacement(QWidget* window);

    void loadGeometry();
    // False when the settings file could not be written.
    bool saveGeometry();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showEvent(QShowEvent* event);
    void applyOuterGeometry();
    // Corrects the size once the frame is known; last is the final try.
    void settleFrame(bool last);

    QWidget* m_window;
    Twips::WindowRect m_loadedTwips;
    QRect m_outerTarget;
    QTimer* m_settleTimer = nullptr;
    // How long a busy window manager may take to frame the window; without one, none comes.
    static constexpr int FrameWaitMs = 10000;
};
