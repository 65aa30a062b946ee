// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "LiveStatus.h"

#include "AccessibleMarks.h"

#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QLabel>
#include <QTimer>

namespace {
using AccessibleMarks::Kind;

constexpr char TextProperty[] = "announcement";
// Long enough for a screen reader to have read an announcement that waited behind others.
constexpr int AnnouncementLifeMs = 60000;

// A label seen as a status bar: its text is its name.
class LiveStatusLabel : public QAccessibleWidget
{
public:
    explicit LiveStatusLabel(QLabel* label)
        : QAccessibleWidget(label, QAccessible::StatusBar)
    { }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<QLabel*>(widget())->text();
        return QAccessibleWidget::text(t);
    }
};

// A window's notification, never drawn: screen readers speak a notification as it shows,
// whatever has the focus, and drop the name changes of anything but the focus.
class Announcer : public QAccessibleObject
{
public:
    using QAccessibleObject::QAccessibleObject;
    QAccessibleInterface* parent() const override
    {
        return QAccessible::queryAccessibleInterface(object()->parent());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? object()->property(TextProperty).toString() : QString();
    }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override { return {}; }
};

QAccessibleInterface* factory(const QString&, QObject* object)
{
    if (AccessibleMarks::isMarked(object, Kind::LiveStatus))
        return new LiveStatusLabel(static_cast<QLabel*>(object));
    if (AccessibleMarks::isMarked(object, Kind::Announcer))
        return new Announcer(object);
    return nullptr;
}

void installFactory()
{
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
}

// QLabel reports each new text as a change of its name.
void readOut(QAccessibleEvent* event)
{
    AccessibleMarks::send(event);
    if (event->type() != QAccessible::NameChanged)
        return;
    auto* label = static_cast<QLabel*>(event->object());
    if (label->isVisible() && !label->text().isEmpty())
        LiveStatus::announce(label, label->text());
}
} // namespace

void LiveStatus::mark(QLabel* label)
{
    installFactory();
    AccessibleMarks::handleEvents(Kind::LiveStatus, readOut);
    AccessibleMarks::mark(label, Kind::LiveStatus);
}

void LiveStatus::announce(QWidget* near, const QString& text)
{
    if (!QAccessible::isActive() || !near)
        return;
    installFactory();
    // One object each: a screen reader asks for the text only as it comes to the event, and
    // must not hear a later text in place of this one.
    auto* announcer = new QObject(near->window());
    announcer->setProperty(TextProperty, text);
    AccessibleMarks::mark(announcer, Kind::Announcer);
    QTimer::singleShot(AnnouncementLifeMs, announcer, &QObject::deleteLater);
    QAccessibleEvent shown(announcer, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}
