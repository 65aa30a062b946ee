// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "MainPlacement.h"

#include "base/AppSettings.h"
#include "base/WindowPlatform.h"

#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QWidget>
#include <cmath>
#include <utility>

namespace {
const QString SettingsSection = QStringLiteral("Settings");

struct GeometryKey
{
    const char* key;
    float Twips::WindowRect::*field;
};
// Read and written in this order.
const GeometryKey GeometryKeys[] = {
    { "MainLeft", &Twips::WindowRect::left },
    { "MainTop", &Twips::WindowRect::top },
    { "MainWidth", &Twips::WindowRect::width },
    { "MainHeight", &Twips::WindowRect::height },
};
} // namespace

MainPlacement::MainPlacement(QWidget* window)
    : QObject(window)
    , m_window(window)
{
    window->installEventFilter(this);
}

void MainPlacement::loadGeometry()
{
    Twips::WindowRect rect;
    for (const GeometryKey& k : GeometryKeys) {
        const float fallback = rect.*(k.field);
        rect.*(k.field) = Twips::parse(
            AppSettings::GetSetting(SettingsSection, QLatin1String(k.key), Twips::format(fallback)),
            fallback);
    }
    m_loadedTwips = rect;
    QList<QRect> screens;
    const auto all = QGuiApplication::screens();
    for (const QScreen* screen : all)
        screens.append(screen->availableGeometry());
    const QScreen* primary = QGuiApplication::primaryScreen();
    const bool positionKnown = WindowPlatform::reportsPosition(QGuiApplication::platformName());
    m_outerTarget = primary
        ? Twips::rescue(rect.toPixels(), screens, primary->availableGeometry(), positionKnown)
        : rect.toPixels();
    applyOuterGeometry();
}

void MainPlacement::applyOuterGeometry()
{
    // The stored rectangle is the outer one; the frame is only known once the window is shown.
    const QSize frame = m_window->frameGeometry().size() - m_window->size();
    m_window->move(m_outerTarget.topLeft());
    m_window->resize(m_outerTarget.size() - frame);
}

bool MainPlacement::saveGeometry()
{
    if (m_window->isMinimized())
        return true;
    // At a fractional scale the frame's whole device pixels can miss a side by one pixel here.
    const double ratio = m_window->devicePixelRatioF();
    const int slack = ratio == std::floor(ratio) ? 0 : 1;
    const bool positionKnown = WindowPlatform::reportsPosition(QGuiApplication::platformName());
    const Twips::WindowRect saved
        = m_loadedTwips.savedFrom(m_window->frameGeometry(), slack, positionKnown);
    const auto settings = AppSettings::open();
    for (const GeometryKey& k : GeometryKeys)
        settings->setValue(SettingsSection + QLatin1Char('/') + QLatin1String(k.key),
            Twips::format(saved.*(k.field)));
    settings->sync();
    return settings->status() == QSettings::NoError;
}

bool MainPlacement::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window) {
        if (event->type() == QEvent::Show)
            showEvent(static_cast<QShowEvent*>(event));
        else if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
            settleFrame(false);
    }
    return QObject::eventFilter(watched, event);
}

void MainPlacement::showEvent(QShowEvent* event)
{
    if (event->spontaneous() || !m_outerTarget.isValid() || m_settleTimer)
        return;
    // The window manager reports the frame some time after the window is mapped, and until then
    // the restored outer size is taken for the client size. The frame's arrival moves the
    // client; correct once then, or give up after a while when no manager frames the window.
    m_settleTimer = new QTimer(this);
    m_settleTimer->setObjectName(QStringLiteral("frameWait"));
    m_settleTimer->setSingleShot(true);
    // Where no frame comes later, the one known once the window is up is the one there is.
    m_settleTimer->setInterval(
        WindowPlatform::framesAfterShowing(QGuiApplication::platformName()) ? FrameWaitMs : 0);
    connect(m_settleTimer, &QTimer::timeout, this, [this] { settleFrame(true); });
    m_settleTimer->start();
    settleFrame(false);
}

void MainPlacement::settleFrame(bool last)
{
    if (!m_settleTimer)
        return;
    const bool framed = m_window->frameGeometry().size() != m_window->size();
    if (!framed && !last)
        return;
    // Done before the correction, whose own move and resize come back here.
    std::exchange(m_settleTimer, nullptr)->deleteLater();
    if (m_window->windowState() == Qt::WindowNoState && m_window->frameGeometry() != m_outerTarget)
        applyOuterGeometry();
    m_outerTarget = QRect();
}
