// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "SameViewPage.h"

#include "GiveWay.h"
#include "NewWindowPage.h"
#include "base/PageOrigin.h"

#include <QFileDialog>
#include <QStandardPaths>
#include <QUrl>
#include <QWebEngineView>

const QString SameViewPage::ViewSourceScheme = QStringLiteral("view-source");

QWebEnginePage* SameViewPage::createWindow(WebWindowType)
{
    // One window at a time waits for its address, so a page cannot pile up hidden ones.
    if (m_newWindow)
        m_newWindow->deleteLater();
    m_newWindow = new NewWindowPage(this);
    return m_newWindow;
}

void SameViewPage::triggerAction(WebAction action, bool checked)
{
    // The engine shows a page's source in a window of its own, which would take it out of
    // this view's history.
    if (action == ViewSource && url().isValid()) {
        if (url().scheme() != ViewSourceScheme)
            load(QUrl(ViewSourceScheme + QLatin1Char(':') + url().toString(QUrl::FullyEncoded)));
        return;
    }
    WebPage::triggerAction(action, checked);
}

QStringList SameViewPage::chooseFiles(
    FileSelectionMode mode, const QStringList& oldFiles, const QStringList&)
{
    // Modal to this page's own window only, and opened where downloads go.
    QWebEngineView* view = QWebEngineView::forPage(this);
    const QPointer<QFileDialog> dialog = new QFileDialog(view ? view->window() : nullptr);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setFileMode(
        mode == FileSelectOpenMultiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog->setDirectory(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation));
    if (!oldFiles.isEmpty())
        dialog->selectFile(oldFiles.first());
    bool chosen = false;
    {
        const GiveWay::Question waiting;
        chosen = dialog->exec() == QDialog::Accepted;
    }
    // The window may have gone while the dialog was open, taking the dialog with it.
    QStringList files = chosen && dialog ? dialog->selectedFiles() : QStringList();
    delete dialog;
    return files;
}
