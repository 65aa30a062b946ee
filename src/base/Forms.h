// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include "Form.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <typeindex>
#include <typeinfo>

// The one program-wide instance of each window, and the windows loaded, oldest first.
class Forms
{
public:
    // The window, created and loaded if it is not loaded yet; null when it was unloaded while
    // its loading waited on something.
    template <class T> static T* get()
    {
        T* form = instance<T>();
        const QPointer<QWidget> alive = form->widget();
        load(form);
        return alive && isLoaded(form) ? form : nullptr;
    }

    // The window, created but not loaded if it does not exist yet.
    template <class T> static T* instance()
    {
        if (Form* form = find(typeid(T)))
            return static_cast<T*>(form);
        T* form = new T;
        add(typeid(T), form);
        return form;
    }

    // The window if it exists, without creating it.
    template <class T> static T* existing() { return static_cast<T*>(find(typeid(T))); }

    static QList<Form*> loaded();
    static bool isLoaded(const Form* form);

    // Runs the window's unload handling, closes it and forgets it; the next use creates it afresh.
    static void unload(Form* form);
    // Forgets a window that closes itself (the main window), without running its handlers.
    static void forget(Form* form);
    // Deletes every window left, newest first; the program's last step.
    static void destroyAll();

private:
    static Form* find(const std::type_index& type);
    static void add(const std::type_index& type, Form* form);
    static void load(Form* form);
};
