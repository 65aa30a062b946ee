// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include "Registry.h"
#include "base/FormDialog.h"

class QLabel;
class QPushButton;

// The About box: the program's name, version and purpose, and a way to the system information
// tool.
class frmAbout : public FormDialog
{
    Q_OBJECT

public:
    frmAbout();

    // Shows the box modally over its owner; returns when it is closed.
    static void ShowModal(QWidget* owner);

    // Esc is the OK button.
    void reject() override;

    static QString description();
    static QString disclaimer();

    void StartSysInfo();
    static bool GetKeyValue(const Registry::Root& KeyRoot, const QString& KeyName,
        const QString& SubKeyRef, QString& KeyVal);

    QPushButton* cmdSysInfo = nullptr;
    QPushButton* cmdOK = nullptr;
    QLabel* picIcon = nullptr;
    QLabel* lblDisclaimer = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* lblDescription = nullptr;
    QWidget* Line1[2] = {};

public slots:
    void cmdOK_Click();
    void cmdSysInfo_Click();
};
