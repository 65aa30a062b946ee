// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include <QMenu>
#include <functional>

class frmLogin;

// File, Switch Ladder: the remembered ladders, the current one checked, and Forget This Ladder.
// Choosing another ladder runs the login dialog's own check with that ladder's values. The list
// is read afresh each time the menu opens; the secret store is asked only once a ladder is
// chosen, and then for a bounded time.
class LadderMenu : public QMenu
{
    Q_OBJECT

public:
    // Added to file before the entry given; dialog hands out the login dialog, listened to.
    LadderMenu(QMenu* file, QAction* before, std::function<frmLogin*()> dialog);

    // The question before a ladder is forgotten; tests answer it themselves. Null restores the
    // real box.
    using Asker = std::function<bool(const QString& question)>;
    static void setAsker(Asker asker);

    void switchTo(const QString& name, const QString& code);
    void forgetCurrent();

private:
    void rebuild();

    std::function<frmLogin*()> m_dialog;
};
