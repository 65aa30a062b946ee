// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QVariant>
#include <functional>

// Answers each dialog once as it shows, by act: while a dialog waits, the test's own code is
// inside that wait, so the answers come from a timer.
struct DialogAnswerer
{
    QTimer timer;
    std::function<void(QDialog*)> act;

    DialogAnswerer()
    {
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, &timer, [this] {
            const auto windows = QApplication::topLevelWidgets();
            for (QWidget* w : windows) {
                auto dialogs = w->findChildren<QDialog*>();
                if (auto* self = qobject_cast<QDialog*>(w))
                    dialogs.prepend(self);
                for (QDialog* d : dialogs) {
                    if (d->isVisible() && !d->property("answered").toBool() && act) {
                        d->setProperty("answered", true);
                        act(d);
                        return;
                    }
                }
            }
        });
        timer.start();
    }
};
