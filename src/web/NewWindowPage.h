// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include "WebPage.h"

#include <QPointer>

// Stands for the new window a page or the user asks for (window.open, a target=_blank link, View
// page source): its first address is loaded in the asking page instead, as a new entry of that
// page's history, so Back returns. It shows nothing and goes once it has handed the address on;
// until then it is as guarded as any page (its console, its dialogs, its requests).
class NewWindowPage : public WebPage
{
public:
    explicit NewWindowPage(QWebEnginePage* opener);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;

private:
    QPointer<QWebEnginePage> m_opener;
    bool m_handedOn = false;
};
