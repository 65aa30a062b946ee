// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include "WebPage.h"

#include <QPointer>

class NewWindowPage;

// Links and scripts that ask for a new window open in this same view, as a new entry of its
// history, so none is lost and Back returns.
class SameViewPage : public WebPage
{
public:
    using WebPage::WebPage;

    static const QString ViewSourceScheme;

protected:
    QWebEnginePage* createWindow(WebWindowType) override;
    void triggerAction(WebAction action, bool checked) override;
    QStringList chooseFiles(
        FileSelectionMode mode, const QStringList& oldFiles, const QStringList&) override;

private:
    QPointer<NewWindowPage> m_newWindow;
};
