// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

class QMessageBox;
class QString;
class QUrl;
class QWidget;

// Links that the desktop hands to another program (steam:, mailto:, irc: ...), which may act on
// them at once: opened only when the user says yes to a question naming the link and the page.
namespace OtherProgramLink {
// Whether the link is one the engine cannot show and would pass to another program.
bool isForOtherProgram(const QUrl& link);
// Asks over the window, without waiting; Yes opens the link with the desktop's program for it.
// site: the host and port of the page that asked. The question deletes itself when answered.
QMessageBox* ask(const QUrl& link, const QString& site, QWidget* window);
} // namespace OtherProgramLink
