// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "frmTourney.h"

#include "TourneyPanel.h"
#include "base/AppState.h"
#include "base/CentredModal.h"
#include "base/Contrast.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

frmTourney::frmTourney()
    : FormDialog(QStringLiteral("frmTourney"), QStringLiteral("Enter Tourney #"), 2640, 1110)
{
    // Dark all over, in the colour buttons draw their text in, kept dark on a dark palette.
    QPalette dark = palette();
    dark.setColor(QPalette::Window, Contrast::dialogSurface(dark).background);
    setPalette(dark);
    setAutoFillBackground(true);

    Frame5 = new QGroupBox(this);
    Frame5->setObjectName(QStringLiteral("Frame5"));
    place(Frame5, 405, -255, 1905, 1305);

    // Created in tab order.
    txtTourney = new QLineEdit(Frame5);
    txtTourney->setObjectName(QStringLiteral("txtTourney"));
    Command6 = new QPushButton(QStringLiteral("Go To Tourney"), Frame5);
    Command6->setObjectName(QStringLiteral("Command6"));
    Command6->setDefault(true);
    Label1 = new QLabel(QStringLiteral("Type : "), Frame5);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignRight | Qt::AlignTop);
    QPalette label = Label1->palette();
    // The label keeps a fixed black background with white text, whatever the dialog's palette is.
    label.setColor(QPalette::Window, Qt::black);
    label.setColor(QPalette::WindowText, Qt::white);
    Label1->setPalette(label);
    Label1->setAutoFillBackground(true);
    Combo1 = new QComboBox(Frame5);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setEditable(true);
    // The type is compared exactly: no completion changing its case, no typed entries added.
    Combo1->setCompleter(nullptr);
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    Combo1->addItems(
        { QStringLiteral("Single"), QStringLiteral("Double"), QStringLiteral("Swiss") });
    // It starts on Single, one of the three words TourneyType::isKnown accepts.
    Combo1->setEditText(QStringLiteral("Single"));

    txtTourney->setAccessibleName(QStringLiteral("Tourney number"));
    Label1->setBuddy(Combo1);
    Combo1->setAccessibleName(QStringLiteral("Type"));

    place(txtTourney, 60, 360, 1695, 285);
    place(Command6, 60, 1035, 1725, 255);
    place(Label1, 15, 735, 540, 195);
    place(Combo1, 555, 690, 1200, 315);

    connect(Command6, &QPushButton::clicked, this, &frmTourney::Command6_Click);
}

void frmTourney::showModal(TourneyPanel& panel, const QWidget* over)
{
    // The focus goes into the number box before the modal loop starts, so the dialog opens ready
    // for typing.
    txtTourney->setFocus();
    // A QPointer, so a panel destroyed while the dialog is open is skipped by Command6_Click
    // rather than shown.
    m_panel = &panel;
    execCentredOn(this, over);
}

void frmTourney::Command6_Click()
{
    // Both values are stored as typed, without checks: a type typed as "single" fails
    // TourneyType::isKnown, so the panel's page buttons then do nothing.
    AppState::TourneyNumber = txtTourney->text();
    AppState::TourneyType = Combo1->currentText();
    // The panel is shown before the dialog hides, so it is already up when showModal returns.
    if (m_panel)
        m_panel->show();
    // Hiding ends the modal loop started in execCentredOn, and showModal returns.
    hide();
}
