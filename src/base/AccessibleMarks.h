// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

class QAccessibleEvent;
class QObject;

// The objects given a face of their own on the accessibility bus, and the one place that sees
// each event before the bus does. An object is known by its address alone: factories and the
// event handler are asked about every object, the web engine's and half-built or half-destroyed
// ones among them, and read none they were not told of.
namespace AccessibleMarks {
enum class Kind { Window, LiveStatus, Password, Announcer };

// Remembers object as kind until it is destroyed, and drops the plain interface building it may
// already have made, so the factories are asked again.
void mark(QObject* object, Kind kind);
bool isMarked(const QObject* object, Kind kind);

// Events about objects marked kind go to handle instead of the bus; it passes on what the bus
// may hear with send.
using Handler = void (*)(QAccessibleEvent* event);
void handleEvents(Kind kind, Handler handle);
void send(QAccessibleEvent* event);
} // namespace AccessibleMarks
