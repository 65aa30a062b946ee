// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "ScreenReader.h"

#include "ScreenReaderWatch.h"

#include <QAccessible>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>

namespace {
// The accessibility bus's name on the session bus, used both to ask whether it has an owner and to
// read its status properties.
const QString A11yService = QStringLiteral("org.a11y.Bus");
constexpr char AlwaysOn[] = "QT_LINUX_ACCESSIBILITY_ALWAYS_ON";

// Whether the program set Qt's switch itself, and whether the user had.
bool joinedAlways = false;
// Recorded by joinBusAlways before it sets the variable, so listen can still report whether the
// user had set it.
bool userAlwaysOn = false;

// Asks the session bus daemon whether any process owns the accessibility bus name; an error, a
// timeout or an empty reply counts as not running.
bool busRunning(QDBusConnection& bus, int timeoutMs)
{
    QDBusMessage ask = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("NameHasOwner"));
    ask << A11yService;
    const QDBusMessage reply = bus.call(ask, QDBus::Block, timeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
        && reply.arguments().first().toBool();
}
} // namespace

bool ScreenReader::pagesNeedAccessibility(const Signals& heard)
{
    return heard.screenReaderEnabled || heard.busEnabled || heard.qtActive || heard.alwaysOn;
}

ScreenReader::Signals ScreenReader::listen(int timeoutMs)
{
    Signals heard;
    // Once the program has Qt join the bus always, Qt's being on says nothing of a listener.
    heard.qtActive = !joinedAlways && QAccessible::isActive();
    // After joinBusAlways the variable holds the program's own value, so the user's earlier
    // setting stands in for it.
    heard.alwaysOn = joinedAlways ? userAlwaysOn : qEnvironmentVariableIsSet(AlwaysOn);
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Only a running bus is asked: a call to an absent one would have the session start it.
    if (!bus.isConnected() || !busRunning(bus, timeoutMs))
        return heard;
    // The status properties are read in one GetAll call, and auto-start is turned off, so this
    // call cannot start the bus either.
    QDBusMessage ask = QDBusMessage::createMethodCall(A11yService, QStringLiteral("/org/a11y/bus"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("GetAll"));
    ask << QStringLiteral("org.a11y.Status");
    ask.setAutoStartService(false);
    const QDBusMessage reply = bus.call(ask, QDBus::Block, timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return heard;
    // Missing keys read as false, so a status without ScreenReaderEnabled or IsEnabled leaves
    // those signals off.
    const QVariantMap status = qdbus_cast<QVariantMap>(reply.arguments().first());
    heard.screenReaderEnabled = status.value(QStringLiteral("ScreenReaderEnabled")).toBool();
    heard.busEnabled = status.value(QStringLiteral("IsEnabled")).toBool();
    return heard;
}

void ScreenReader::joinBusAlways()
{
    // A second call keeps the first record of the user's setting instead of taking the program's
    // own "1" for it.
    if (joinedAlways)
        return;
    userAlwaysOn = qEnvironmentVariableIsSet(AlwaysOn);
    joinedAlways = true;
    qputenv(AlwaysOn, "1");
}

void ScreenReader::watch()
{
    // Parented to the application, so it lasts for the run; update runs first, so listening() is
    // right before any change arrives.
    auto* watch = new ScreenReaderWatch(QCoreApplication::instance());
    watch->update();
    QDBusConnection::sessionBus().connect(A11yService, QStringLiteral("/org/a11y/bus"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"),
        watch, SLOT(changed(QString)));
}

void ScreenReaderWatch::update()
{
    // Qt's own activity is left out here, unlike in pagesNeedAccessibility, because once the
    // program joins always it says nothing of a listener; each of listen's bus calls may block up
    // to the default timeout.
    const ScreenReader::Signals heard = ScreenReader::listen();
    QCoreApplication::instance()->setProperty(ScreenReader::ListeningProperty,
        heard.screenReaderEnabled || heard.busEnabled || heard.alwaysOn);
}

void ScreenReaderWatch::changed(const QString& interface)
{
    // PropertiesChanged names the interface whose properties changed; only a change to the status
    // interface is read again.
    if (interface == QLatin1String("org.a11y.Status"))
        update();
}
