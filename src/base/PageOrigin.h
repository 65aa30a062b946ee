// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include <QString>

class QUrl;

// How a page is named to the user: by its host and port only, since the rest of a page's address
// may carry the password.
namespace PageOrigin {
// "host:port", the port being the scheme's own when the address names none; empty for an address
// without a host.
QString hostAndPort(const QUrl& address);
// The title of a page's script dialog: "host:port says".
QString dialogTitle(const QUrl& address);
// The page's title as a window may show it: on one line and bounded; when it shows the page's
// address, as a page without a title of its own does, only the host and port.
QString windowTitle(const QString& title, const QUrl& address);
// Whether the address is one the program built with the password in its query.
bool carriesPassword(const QUrl& address);
} // namespace PageOrigin
