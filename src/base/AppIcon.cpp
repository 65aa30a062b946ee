// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "AppIcon.h"

#include "RungsmithIcon.h"

#include <QPixmap>

QIcon AppIcon::themed()
{
    return QIcon::fromTheme(QStringLiteral("rungsmith"), QIcon(QPixmap(RungsmithIcon)));
}
