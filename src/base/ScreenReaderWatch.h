// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include <QObject>

// The accessibility bus's word on each change of its switches, kept where the web module reads
// it.
class ScreenReaderWatch : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    void update();

public slots:
    void changed(const QString& interface);
};
