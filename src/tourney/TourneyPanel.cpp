// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "TourneyPanel.h"

#include "TourneyType.h"
#include "base/AppState.h"
#include "base/BrowserView.h"
#include "base/Contrast.h"
#include "base/FormDialog.h"
#include "base/LiveStatus.h"
#include "base/PageAddresses.h"

#include <QLabel>
#include <QPushButton>

namespace {
// One strip button: its object name, caption and left, top and width in twips; every button shares
// ButtonHeight.
struct Button
{
    const char* name;
    const char* caption;
    int left;
    int top;
    int width;
};

// In tab order; positions in twips, relative to the panel, all 255 high.
const Button Buttons[] = {
    { "cmdTRegister", "Register", 120, 240, 1215 },
    { "cmdTPairings", "Pairings", 120, 480, 1215 },
    { "cmdTStandings", "Standings", 1320, 240, 1215 },
    { "cmdTCheckin", "Team/Checkin", 1320, 480, 1215 },
    { "cmdTPrizes", "Prizes", 2520, 240, 1215 },
    { "cmdTRules", "Rules", 2520, 480, 1215 },
    { "cmdTReport", "Report", 3720, 240, 1215 },
    { "cmdTClose", "Close Menu", 3720, 480, 1215 },
};
// StripTop lies below both button rows: the second row starts at 480 and ends at 480 + 255 = 735,
// short of 840.
constexpr int ButtonHeight = 255;
constexpr int StripTop = 840;

// A thin bar made by painting a widget's own background: without autoFillBackground a child widget
// paints no Window colour, and the bar would not show.
QWidget* line(QWidget* parent, const char* name, const QColor& colour)
{
    auto* l = new QWidget(parent);
    l->setObjectName(QLatin1String(name));
    QPalette p = l->palette();
    p.setColor(QPalette::Window, colour);
    l->setPalette(p);
    l->setAutoFillBackground(true);
    return l;
}
} // namespace

// view is called each time a page is wanted rather than held as a widget; showPage checks it is
// set before calling it.
TourneyPanel::TourneyPanel(QWidget* parent, std::function<BrowserView&()> view)
    : QFrame(parent)
    , m_view(std::move(view))
{
    setObjectName(QStringLiteral("frametourney"));
    // The small dialog font, for which the twips were laid out.
    QFont small = font();
    small.setPointSizeF(8);
    setFont(small);
    // Grown with the font, as the dialogs are, so every caption shows.
    m_scale = FormDialog::fontScale(small);
    setProperty("twipScale", m_scale);
    // The background is the colour menus draw their text in, kept dark on a dark palette.
    const QPalette system = palette();
    const Contrast::DarkSurface surface = Contrast::panelSurface(system);
    QPalette p = system;
    p.setColor(QPalette::Window, surface.background);
    setPalette(p);
    setAutoFillBackground(true);

    // Lines first: they lie under the strip's controls.
    Line2 = line(this, "Line2", surface.text(system, QPalette::HighlightedText));
    Line1 = line(this, "Line1", surface.text(system, QPalette::BrightText));
    FormDialog::place(Line2, m_scale, 0, StripTop, 5040, 15);
    FormDialog::place(Line1, m_scale, 15, 1065, 5040, 15);

    // In the same order as Buttons, so entry i of each belongs to the same button; reordering one
    // array alone wires a caption to the wrong member and slot.
    QPushButton** members[] = { &cmdTRegister, &cmdTPairings, &cmdTStandings, &cmdTCheckin,
        &cmdTPrizes, &cmdTRules, &cmdTReport, &cmdTClose };
    for (int i = 0; i < 8; ++i) {
        const Button& b = Buttons[i];
        // Sets the member through its pointer and keeps the new button in a local for naming and
        // placing.
        auto* button = *members[i] = new QPushButton(QLatin1String(b.caption), this);
        button->setObjectName(QLatin1String(b.name));
        FormDialog::place(button, m_scale, b.left, b.top, b.width, ButtonHeight);
    }

    Label1 = new QLabel(StripCaption, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QPalette lp = Label1->palette();
    // The caption takes Line2's colour, the line that starts at the same StripTop.
    lp.setColor(QPalette::WindowText, surface.text(system, QPalette::HighlightedText));
    Label1->setPalette(lp);
    FormDialog::place(Label1, m_scale, 105, StripTop, 4815, 255);
    // The arrows lie over the ends of the label.
    cmdUp = new QPushButton(QStringLiteral("/\\"), this);
    cmdUp->setObjectName(QStringLiteral("cmdUp"));
    // The label runs from 105 to 105 + 4815 = 4920; Up covers 0 to 495 and Down 4560 to 5055, so
    // each hides an end of it.
    FormDialog::place(cmdUp, m_scale, 0, StripTop, 495, 255);
    cmdDown = new QPushButton(QStringLiteral("\\/"), this);
    cmdDown->setObjectName(QStringLiteral("cmdDown"));
    FormDialog::place(cmdDown, m_scale, 4560, StripTop, 495, 255);
    // The panel starts open at OpenTop, so only Up is offered; the two arrow clicks always leave
    // exactly one of them enabled.
    cmdDown->setEnabled(false);
    Label1->setAccessibleName(QStringLiteral("Tourney menu"));
    cmdUp->setAccessibleName(QStringLiteral("Up"));
    cmdDown->setAccessibleName(QStringLiteral("Down"));

    setTop(OpenTop);
    // hide runs the setVisible below, but the panel was never shown, so nothing is announced.
    hide();

    connect(cmdTRegister, &QPushButton::clicked, this, &TourneyPanel::cmdTRegister_Click);
    connect(cmdTStandings, &QPushButton::clicked, this, &TourneyPanel::cmdTStandings_Click);
    connect(cmdTPrizes, &QPushButton::clicked, this, &TourneyPanel::cmdTPrizes_Click);
    connect(cmdTReport, &QPushButton::clicked, this, &TourneyPanel::cmdTReport_Click);
    connect(cmdTPairings, &QPushButton::clicked, this, &TourneyPanel::cmdTPairings_Click);
    connect(cmdTCheckin, &QPushButton::clicked, this, &TourneyPanel::cmdTCheckin_Click);
    connect(cmdTRules, &QPushButton::clicked, this, &TourneyPanel::cmdTRules_Click);
    connect(cmdTClose, &QPushButton::clicked, this, &TourneyPanel::cmdTClose_Click);
    connect(cmdUp, &QPushButton::clicked, this, &TourneyPanel::cmdUp_Click);
    connect(cmdDown, &QPushButton::clicked, this, &TourneyPanel::cmdDown_Click);
}

void TourneyPanel::setVisible(bool visible)
{
    const bool was = isVisible();
    QFrame::setVisible(visible);
    // Compared after the call, since showing the panel inside a hidden window leaves isVisible
    // false; nothing is said while the window is off screen.
    if (isVisible() != was && window()->isVisible()) {
        LiveStatus::announce(this,
            visible ? QStringLiteral("Tourney menu open") : QStringLiteral("Tourney menu closed"));
    }
}

void TourneyPanel::setTop(int twips)
{
    m_top = twips;
    // m_top keeps the position asked for; the size is always Width by Height at the current scale.
    FormDialog::place(this, m_scale, 0, twips, Width, Height);
}

void TourneyPanel::showPage(QString (*address)(const QString& tourneyNumber))
{
    // An unknown tourney type stops everything: no page loads and the panel stays where it is.
    if (!TourneyType::isKnown(AppState::TourneyType))
        return;
    if (m_view)
        m_view().Navigate(address(AppState::TourneyNumber));
    // After loading, the panel folds up to CollapsedTop as Up does.
    cmdUp_Click();
}

void TourneyPanel::cmdTRegister_Click()
{
    showPage(&TourneyRegisterUrl);
}

void TourneyPanel::cmdTStandings_Click()
{
    showPage(&TourneyStandingsUrl);
}

void TourneyPanel::cmdTPrizes_Click()
{
    showPage(&TourneyPrizesUrl);
}

void TourneyPanel::cmdTReport_Click()
{
    showPage(&TourneyReportUrl);
}

void TourneyPanel::cmdTPairings_Click()
{
    showPage(&TourneyPairingsUrl);
}

void TourneyPanel::cmdTCheckin_Click()
{
    showPage(&TourneyCheckinUrl);
}

void TourneyPanel::cmdTRules_Click()
{
    showPage(&TourneyRulesUrl);
}

void TourneyPanel::cmdTClose_Click()
{
    // Close only hides; the up or down position is kept for the next show.
    hide();
}

void TourneyPanel::cmdUp_Click()
{
    setTop(CollapsedTop);
    cmdUp->setEnabled(false);
    cmdDown->setEnabled(true);
}

void TourneyPanel::cmdDown_Click()
{
    setTop(OpenTop);
    cmdUp->setEnabled(true);
    cmdDown->setEnabled(false);
}
