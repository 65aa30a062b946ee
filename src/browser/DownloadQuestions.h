// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

class QMessageBox;
class QPushButton;
class QString;

// The browser window's two questions about downloads, set up on a box the caller runs.
namespace DownloadQuestions {
// Whether to save the file a page offers; Save is the default, Esc is Cancel.
void save(QMessageBox& ask, const QString& name, const QString& site);
// Adds to the save question the button that refuses it and every further download of the page.
QPushButton* refuseFurther(QMessageBox& ask);
// Whether to cancel the downloads still running as the window closes, or the program exits; Esc
// keeps them. Gives the button that cancels them.
QPushButton* cancelRunning(QMessageBox& ask, int running, bool exiting = false);
} // namespace DownloadQuestions
