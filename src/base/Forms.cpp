// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "Forms.h"

#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace {
struct Entry
{
    std::type_index type;
    Form* form;
    QPointer<QWidget> widget;
};

struct Registry
{
    std::vector<Entry> entries;
    QList<Form*> loaded;
};

Registry& registry()
{
    static Registry r;
    return r;
}

void remove(Form* form)
{
    auto& entries = registry().entries;
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                      [form](const Entry& e) { return e.form == form; }),
        entries.end());
    registry().loaded.removeAll(form);
}
} // namespace

Form* Forms::find(const std::type_index& type)
{
    for (const Entry& e : registry().entries) {
        if (e.type == type)
            return e.form;
    }
    return nullptr;
}

void Forms::add(const std::type_index& type, Form* form)
{
    registry().entries.push_back(Entry { type, form, form->widget() });
}

void Forms::load(Form* form)
{
    if (registry().loaded.contains(form))
        return;
    registry().loaded.append(form);
    form->Form_Load();
}

QList<Form*> Forms::loaded()
{
    return registry().loaded;
}

bool Forms::isLoaded(const Form* form)
{
    return registry().loaded.contains(const_cast<Form*>(form));
}

void Forms::unload(Form* form)
{
    auto& entries = registry().entries;
    const bool known = std::any_of(
        entries.begin(), entries.end(), [form](const Entry& e) { return e.form == form; });
    if (!known)
        return;
    QWidget* widget = form->widget();
    // Forget it first, so that nothing its handlers do can reach the dying instance.
    const bool wasLoaded = isLoaded(form);
    remove(form);
    if (wasLoaded)
        form->Form_QueryUnload();
    // Hiding ends a modal wait on it; deletion waits until that wait has unwound.
    widget->hide();
    widget->deleteLater();
}

void Forms::forget(Form* form)
{
    remove(form);
}

void Forms::destroyAll()
{
    auto entries = registry().entries;
    registry().entries.clear();
    registry().loaded.clear();
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        delete it->widget.data();
}
