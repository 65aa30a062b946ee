// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "ResendQuestion.h"

#include "OwnWindowModal.h"
#include "base/MsgBox.h"

#include <QMessageBox>
#include <QPointer>

bool ResendQuestion::ask(const QString& site, QWidget* view)
{
    // The guarded pointer turns null if the box is deleted while it waits, for instance along with
    // its parent window, and deleting a null pointer then does nothing.
    QPointer<QMessageBox> question = new QMessageBox(view->window());
    question->setObjectName(QStringLiteral("ResendQuestion"));
    question->setWindowTitle(MsgBox::Title);
    question->setIcon(QMessageBox::Question);
    // Plain text shows any markup in the site name as it stands.
    question->setTextFormat(Qt::PlainText);
    question->setText(QStringLiteral("Send your password to %1 again?").arg(site));
    question->setInformativeText(QStringLiteral(
        "The page you are going to was made by sending your password with a request, such as a "
        "reported loss. Showing it again sends that request again, and the league may act on it "
        "a second time."));
    question->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    // Enter and Escape both answer No, so the request is sent again only on a deliberate Yes.
    question->setDefaultButton(QMessageBox::No);
    question->setEscapeButton(QMessageBox::No);
    const int answer = execOverOwnWindow(question, view);
    delete question;
    // Closing the box, or any answer but Yes, counts as a refusal.
    return answer == QMessageBox::Yes;
}
