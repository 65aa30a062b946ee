// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include "base/FormDialog.h"

#include <QApplication>
#include <QRect>
#include <QTimer>
#include <QWidget>
#include <functional>

// Where a control given in twips lands inside parent, by the same rule the windows use.
inline QRect placed(QWidget* parent, int left, int top, int width, int height)
{
    QWidget probe(parent);
    FormDialog::place(&probe, FormDialog::scaleOf(parent), left, top, width, height);
    return probe.geometry();
}

// Acts on the modal window of that object name once it is up, from inside its modal wait.
inline void whenModal(const QString& name, std::function<void(QWidget*)> act)
{
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, name, act] {
        QWidget* window = QApplication::activeModalWidget();
        if (!window || window->objectName() != name || !window->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        act(window);
    });
    timer->start();
}

// The names of the controls Tab reaches from the window's first one, in order.
inline QStringList tabOrder(QWidget* window)
{
    QStringList names;
    for (QWidget* w = window->nextInFocusChain(); w != window; w = w->nextInFocusChain()) {
        // An editable combo box's own line edit is part of the box.
        if ((w->focusPolicy() & Qt::TabFocus) && !w->objectName().isEmpty()
            && w->isVisibleTo(window))
            names << w->objectName();
    }
    return names;
}
