// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "FirstDrawn.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <vector>

namespace {
// A filter on the whole application that waits for the first window to be shown on screen, then
// runs the work handed to then().
class Watch : public QObject
{
public:
    using QObject::QObject;
    std::vector<std::function<void()>> waiting;
    bool drawn = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only an Expose for a window that is actually exposed counts; every other event passes
        // through untouched.
        if (event->type() != QEvent::Expose || !watched->isWindowType()
            || !static_cast<QWindow*>(watched)->isExposed())
            return false;
        // Removed at once, so the queued run below is scheduled only once.
        QCoreApplication::instance()->removeEventFilter(this);
        drawn = true;
        // Queued, so the window this expose is for is drawn first.
        QTimer::singleShot(0, this, [this] {
            // Moved out before running, so work that calls then() itself is queued for a later
            // turn rather than added to this list while it is being run.
            const std::vector<std::function<void()>> work = std::move(waiting);
            waiting.clear();
            for (const auto& w : work)
                w();
        });
        // Returning false lets the window still receive its expose and draw.
        return false;
    }
};

// A QPointer, so it becomes null if the Watch is destroyed along with the application, and the
// next call makes a new one.
QPointer<Watch> watch;
} // namespace

void FirstDrawn::then(std::function<void()> work)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!watch) {
        watch = new Watch(app);
        app->installEventFilter(watch);
    }
    // While earlier work is still queued, new work joins the list behind it so the order given is
    // kept.
    if (watch->drawn && watch->waiting.empty())
        QTimer::singleShot(0, watch, std::move(work));
    else
        watch->waiting.push_back(std::move(work));
}
