// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "OwnWindowModal.h"

#include "GiveWay.h"

#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>

namespace {
// Rejects the dialog when its window is hidden: closed, or unloaded with the program; a window
// the desktop minimises is hidden spontaneously, and keeps its dialog.
class WindowWatch : public QObject
{
public:
    WindowWatch(QWidget* window, QDialog* dialog)
        : m_dialog(dialog)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && !event->spontaneous() && m_dialog
            && m_dialog->isVisible())
            m_dialog->reject();
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QDialog> m_dialog;
};
} // namespace

int execOverOwnWindow(QDialog* dialog, QWidget* view)
{
    // An application-modal wait would block the close box of every window, and a window-modal
    // one that of its own window; the window's controls are switched off instead.
    QPointer<QWidget> window = view ? view->window() : nullptr;
    if (!window || !window->isVisible())
        return QDialog::Rejected;
    QList<QPointer<QWidget>> switchedOff;
    const auto parts = window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* part : parts) {
        if (!part->isWindow() && part->isEnabled()) {
            part->setEnabled(false);
            switchedOff << part;
        }
    }
    QPointer<QDialog> guard = dialog;
    WindowWatch watch(window, dialog);
    QEventLoop loop;
    QObject::connect(dialog, &QDialog::finished, &loop, &QEventLoop::quit);
    QObject::connect(dialog, &QObject::destroyed, &loop, &QEventLoop::quit);
    dialog->setWindowModality(Qt::NonModal);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    if (dialog->isVisible()) {
        const GiveWay::Question waiting;
        loop.exec(QEventLoop::DialogExec);
    }
    for (const QPointer<QWidget>& part : std::as_const(switchedOff)) {
        if (part)
            part->setEnabled(true);
    }
    if (!guard)
        return QDialog::Rejected;
    guard->hide();
    return guard->result();
}
