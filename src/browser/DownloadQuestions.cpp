// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "DownloadQuestions.h"

#include <QMessageBox>
#include <QPushButton>

namespace DownloadQuestions {
// Plain text keeps a name or site that holds markup from being rendered. Esc gives Cancel, and the
// caller treats any result other than QMessageBox::Save as a refusal.
void save(QMessageBox& ask, const QString& name, const QString& site)
{
    ask.setObjectName(QStringLiteral("DownloadQuestion"));
    ask.setIcon(QMessageBox::Question);
    ask.setWindowTitle(QStringLiteral("Download"));
    ask.setTextFormat(Qt::PlainText);
    ask.setText(site.isEmpty()
            ? QStringLiteral("Save \u201c%1\u201d in your download folder?").arg(name)
            : QStringLiteral("%1 offers \u201c%2\u201d. Save it in your download folder?")
                  .arg(site, name));
    ask.setStandardButtons(QMessageBox::Save | QMessageBox::Cancel);
    ask.setDefaultButton(QMessageBox::Save);
    ask.setEscapeButton(QMessageBox::Cancel);
    // Not modal, as a browser's download question: the window, its close box included, keeps
    // working, and closing it counts as Cancel.
    ask.setWindowModality(Qt::NonModal);
}

// The button's RejectRole closes the box as a refusal. The caller tells it apart from Cancel only
// by comparing clickedButton with the button returned here.
QPushButton* refuseFurther(QMessageBox& ask)
{
    return ask.addButton(
        QStringLiteral("&Refuse further downloads from this page"), QMessageBox::RejectRole);
}

// For 3 running downloads while exiting, the text reads "3 downloads are still running. Cancel
// them and exit?" Keep is both the default and the escape button, so Enter, Esc and closing the
// box all leave the downloads running. Only the returned button cancels them.
QPushButton* cancelRunning(QMessageBox& ask, int running, bool exiting)
{
    ask.setObjectName(QStringLiteral("CancelDownloadsQuestion"));
    ask.setIcon(QMessageBox::Question);
    ask.setWindowTitle(QStringLiteral("Running downloads"));
    const QString cancel = exiting
        ? (running == 1 ? QStringLiteral("Cancel it and exit?")
                        : QStringLiteral("Cancel them and exit?"))
        : (running == 1 ? QStringLiteral("Cancel it?") : QStringLiteral("Cancel them?"));
    ask.setText(running == 1 ? QStringLiteral("A download is still running. %1").arg(cancel)
                             : QStringLiteral("%1 downloads are still running. %2")
                                   .arg(QString::number(running), cancel));
    QPushButton* cancelThem
        = ask.addButton(QStringLiteral("&Cancel downloads"), QMessageBox::AcceptRole);
    QPushButton* keep = ask.addButton(QStringLiteral("&Keep downloading"), QMessageBox::RejectRole);
    ask.setDefaultButton(keep);
    ask.setEscapeButton(keep);
    // Unlike the save question, this one blocks its parent window until it is answered.
    ask.setWindowModality(Qt::WindowModal);
    return cancelThem;
}
} // namespace DownloadQuestions
