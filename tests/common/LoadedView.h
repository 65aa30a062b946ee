// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include "base/BrowserView.h"

#include <QLabel>
#include <QTest>
#include <QWidget>

#include <memory>

// A real page view, shown in a window of its own, that tells when its last load ended.
struct LoadedView
{
    QWidget holder;
    std::unique_ptr<BrowserView> view = BrowserView::create(&holder);
    bool ended = false;

    LoadedView()
    {
        holder.show();
        view->DownloadComplete = [this] {
            ended = true;
        };
    }

    // Goes to the address; false when the load did not end in time.
    [[nodiscard]] bool load(const QString& address, int timeoutMs = 30000)
    {
        ended = false;
        view->Navigate(address);
        return QTest::qWaitFor([this] { return ended; }, timeoutMs);
    }

    // The view's own failure line, empty while it is hidden.
    [[nodiscard]] QString failure() const
    {
        const auto* line = holder.findChild<QLabel*>(QStringLiteral("lblPageFailure"));
        return line && line->isVisible() ? line->text() : QString();
    }
};
