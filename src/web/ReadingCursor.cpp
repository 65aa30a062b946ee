// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "ReadingCursor.h"

#include "base/LiveStatus.h"
#include "base/ScreenReader.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <memory>

namespace {
// What each key asks of the script, and what is said when it finds nothing more that way.
struct CursorKey
{
    int key;
    Qt::KeyboardModifiers modifiers;
    const char* call;
    const char* none;
};

constexpr Qt::KeyboardModifiers Plain = Qt::NoModifier;
constexpr Qt::KeyboardModifiers Shift = Qt::ShiftModifier;
const Qt::KeyboardModifiers AltShift = Qt::AltModifier | Qt::ShiftModifier;

const CursorKey Keys[] = {
    { Qt::Key_Down, Plain, "move('line', 1)", "End of page" },
    { Qt::Key_Up, Plain, "move('line', -1)", "Top of page" },
    { Qt::Key_H, Plain, "move('heading', 1)", "No more headings" },
    { Qt::Key_H, Shift, "move('heading', -1)", "No more headings" },
    { Qt::Key_T, Plain, "move('table', 1)", "No more tables" },
    { Qt::Key_T, Shift, "move('table', -1)", "No more tables" },
    { Qt::Key_K, Plain, "move('link', 1)", "No more links" },
    { Qt::Key_K, Shift, "move('link', -1)", "No more links" },
    { Qt::Key_Right, AltShift, "moveCell(1, 0)", "" },
    { Qt::Key_Left, AltShift, "moveCell(-1, 0)", "" },
    { Qt::Key_Down, AltShift, "moveCell(0, 1)", "" },
    { Qt::Key_Up, AltShift, "moveCell(0, -1)", "" },
};

// The script's answers that are said, beside a list's end.
QString said(const QString& answer, const char* none)
{
    if (answer == QLatin1String("end"))
        return QString::fromLatin1(none);
    if (answer == QLatin1String("notable"))
        return QStringLiteral("Not in a table");
    if (answer == QLatin1String("rowstart"))
        return QStringLiteral("Start of row");
    if (answer == QLatin1String("rowend"))
        return QStringLiteral("End of row");
    if (answer == QLatin1String("top"))
        return QStringLiteral("Top of column");
    if (answer == QLatin1String("bottom"))
        return QStringLiteral("Bottom of column");
    return {};
}

const QString& source()
{
    static const QString text = [] {
        QFile file(QStringLiteral(":/web/ReadingCursor.js"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }();
    return text;
}
} // namespace

const quint32 ReadingCursor::World = QWebEngineScript::UserWorld + 1;

ReadingCursor::ReadingCursor(QWebEngineView* view)
    : QObject(view)
    , m_view(view)
{
    // The page is drawn, and its keys taken, by a child that comes and goes with its process.
    view->installEventFilter(this);
    const auto children = view->children();
    for (QObject* child : children)
        watch(child);
}

void ReadingCursor::watch(QObject* child)
{
    if (child->isWidgetType())
        child->installEventFilter(this);
}

bool ReadingCursor::eventFilter(QObject* watched, QEvent* event)
{
    // The view itself is its parent; compared as an object, since the filter still hears the
    // view while it is being destroyed, when it is no longer a web view.
    if (watched == parent()) {
        if (event->type() == QEvent::ChildAdded)
            watch(static_cast<QChildEvent*>(event)->child());
        return false;
    }
    if (event->type() != QEvent::KeyPress || m_passing || !ScreenReader::listening()
        || !watched->isWidgetType())
        return false;
    return take(static_cast<QWidget*>(watched), *static_cast<QKeyEvent*>(event));
}

bool ReadingCursor::take(QWidget* pageWidget, const QKeyEvent& key)
{
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    const CursorKey* found = nullptr;
    for (const CursorKey& k : Keys) {
        if (k.key == key.key() && k.modifiers == modifiers)
            found = &k;
    }
    // Text being typed keeps every key; the engine says at once whether the focus takes text.
    if (!found || source().isEmpty() || pageWidget->inputMethodQuery(Qt::ImEnabled).toBool())
        return false;
    const QString code = QStringLiteral("(function() { if (!window.rungsmithCursor) {\n%1\n}\n"
                                        "return window.rungsmithCursor.%2; })()")
                             .arg(source(), QLatin1String(found->call));
    // A copy of the key, handed to the page when its focus is a field that takes it.
    const std::shared_ptr<QKeyEvent> copy(key.clone());
    const QPointer<QWidget> target = pageWidget;
    const char* none = found->none;
    m_view->page()->runJavaScript(code, World, [this, target, copy, none](const QVariant& result) {
        const QString answer = result.toString();
        if (answer == QLatin1String("field")) {
            if (!target)
                return;
            m_passing = true;
            QCoreApplication::sendEvent(target, copy.get());
            m_passing = false;
            return;
        }
        const QString text = said(answer, none);
        if (!text.isEmpty() && m_view)
            LiveStatus::announce(m_view, text);
    });
    return true;
}
