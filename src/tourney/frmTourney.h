// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include "base/FormDialog.h"

#include <QPointer>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TourneyPanel;

// Asks for a tourney's number and type, then shows the tourney panel.
class frmTourney : public FormDialog
{
    Q_OBJECT

public:
    frmTourney();

    // Shown modally, centred on over; returns when hidden or closed. Go To Tourney shows panel.
    void showModal(TourneyPanel& panel, const QWidget* over);

    QGroupBox* Frame5 = nullptr;
    QLineEdit* txtTourney = nullptr;
    QPushButton* Command6 = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* Combo1 = nullptr;

public slots:
    void Command6_Click();

private:
    QPointer<TourneyPanel> m_panel;
};
