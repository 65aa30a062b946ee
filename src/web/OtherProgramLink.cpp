// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "OtherProgramLink.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QUrl>

namespace {
// Enough to recognise the link; a page cannot fill the question with it.
constexpr int MaxShownLength = 200;

// Shown by the engine itself, or refused by it.
const char* const EngineSchemes[] = { "http", "https", "file", "data", "blob", "about",
    "view-source", "filesystem", "javascript", "ws", "wss", "qrc", "chrome", "devtools" };
} // namespace

bool OtherProgramLink::isForOtherProgram(const QUrl& link)
{
    const QString scheme = link.scheme();
    if (scheme.isEmpty())
        return false;
    for (const char* own : EngineSchemes) {
        if (scheme == QLatin1String(own))
            return false;
    }
    return true;
}

QMessageBox* OtherProgramLink::ask(const QUrl& link, const QString& site, QWidget* window)
{
    // Encoded, as the program will receive it: no direction marks or look-alike spaces.
    QString shown = QString::fromLatin1(link.toEncoded());
    if (shown.size() > MaxShownLength)
        shown = shown.left(MaxShownLength) + QChar(0x2026);
    auto* question = new QMessageBox(window);
    question->setObjectName(QStringLiteral("OtherProgramQuestion"));
    question->setAttribute(Qt::WA_DeleteOnClose);
    question->setIcon(QMessageBox::Question);
    question->setWindowTitle(QStringLiteral("Open with another program"));
    question->setTextFormat(Qt::PlainText);
    question->setText(QStringLiteral("Open this link with another program?\n%1").arg(shown));
    const QString scheme = link.scheme().left(MaxShownLength);
    question->setInformativeText(site.isEmpty()
            ? QStringLiteral("The page asks for the program that opens %1: links.").arg(scheme)
            : QStringLiteral("%1 asks for the program that opens %2: links.").arg(site, scheme));
    question->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    question->setDefaultButton(QMessageBox::No);
    question->setEscapeButton(QMessageBox::No);
    question->setWindowModality(Qt::WindowModal);
    QObject::connect(question, &QMessageBox::finished, question, [link](int answer) {
        if (answer == QMessageBox::Yes)
            QDesktopServices::openUrl(link);
    });
    question->open();
    return question;
}
