// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "NewWindowPage.h"

#include <QTimer>

NewWindowPage::NewWindowPage(QWebEnginePage* opener)
    : WebPage(opener->profile(), opener)
    , m_opener(opener)
{ }

bool NewWindowPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame)
{
    if (!isMainFrame || m_handedOn)
        return false;
    m_handedOn = true;
    // After the engine's call has returned: the opener's load may not run inside it.
    if (m_opener)
        QTimer::singleShot(
            0, m_opener.data(), [opener = m_opener.data(), url] { opener->load(url); });
    deleteLater();
    return false;
}
