// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

class QString;
class QWidget;

// The question before a page made with the player's password is sent again by a move in the
// history, as a browser asks before a form is sent again.
namespace ResendQuestion {
// Asks over the view's window, blocking only that window; true when the player says to send it.
// site: the host and port the address goes to.
bool ask(const QString& site, QWidget* view);
} // namespace ResendQuestion
