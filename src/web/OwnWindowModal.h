// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

class QDialog;
class QWidget;

// Runs a page's dialog over the window that shows the page, blocking only that window: its
// controls are off until the dialog ends, the other windows keep working, and the window's close
// box still closes it, which rejects the dialog. Returns the dialog's result.
int execOverOwnWindow(QDialog* dialog, QWidget* view);
