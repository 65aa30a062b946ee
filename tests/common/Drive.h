// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include "base/Forms.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>

// The entries of a drop-down list, first to last.
inline QStringList items(const QComboBox* box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

// Waits until the window manager has given the widget's window the keyboard, so keys sent to
// the screen reach it. Qt counts a dialog active while its parent is, before the dialog has the
// focus, and keys typed then reach the parent.
inline bool waitForKeyboard(const QWidget* widget, int timeout = 20000)
{
    return QTest::qWaitFor(
        [widget] {
            const QWindow* window = widget->window()->windowHandle();
            return window && QGuiApplication::focusWindow() == window;
        },
        timeout);
}

// Acts on a modal window of the program once it is up, from inside its modal wait.
template <class T> void whenShown(std::function<void(T*)> act)
{
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
        T* window = Forms::existing<T>();
        if (!window || !window->isVisible() || QApplication::activeModalWidget() != window)
            return;
        timer->stop();
        timer->deleteLater();
        act(window);
    });
    timer->start();
}

// The main window as start-up leaves it, shown where its stored rectangle says, and asked for
// the focus; the caller waits until it has it.
template <class Main> Main* showMainWindow()
{
    Main* main = Forms::instance<Main>();
    main->loadGeometry();
    main->show();
    main->activateWindow();
    return main;
}

// Closes the main window as the user would, then forgets every window, as the program's end does.
template <class Main> void closeEverything(Main* main)
{
    if (main) {
        main->close();
        delete main;
    }
    Forms::destroyAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
