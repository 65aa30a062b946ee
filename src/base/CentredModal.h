// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

class QDialog;
class QWidget;

// Shows a dialog modally with no owner, centred on a window when there is one and transient for
// it; returns when the dialog is hidden or closed.
void execCentredOn(QDialog* dialog, const QWidget* over);
