// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "AppIcon.h"

#include "FirstDrawn.h"
#include "RungsmithIcon.h"

#include <QApplication>
#include <QPixmap>

QIcon AppIcon::builtIn()
{
    return QIcon(QPixmap(RungsmithIcon));
}

void AppIcon::useThemedOnceShown()
{
    // Windows opened before the first draw get the built-in icon.
    QApplication::setWindowIcon(builtIn());
    FirstDrawn::then([] {
        const QIcon icon = QIcon::fromTheme(QStringLiteral("rungsmith"));
        // A null or sizeless themed icon would leave windows without one, so the built-in icon
        // stays in that case.
        if (!icon.isNull() && !icon.availableSizes().isEmpty())
            QApplication::setWindowIcon(icon);
    });
}
