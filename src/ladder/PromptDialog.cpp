// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "PromptDialog.h"

#include "base/BrowserView.h"
#include "base/CentredModal.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <algorithm>
#include <cstring>
#include <limits>

namespace {
struct Design
{
    const char* window;
    const char* caption;
    int clientWidth;
    int clientHeight;
    int left;
    const char* frame;
    const char* input;
    const char* button;
    const char* buttonCaption;
    // What a screen reader calls the input, in place of the label the prompt has none of.
    const char* inputName;
    int inputWidth;
};

constexpr int ControlWidth = 1695;
// The closed standings box shows its longest entry, "Most Games Played", whole.
constexpr int StandingsBoxWidth = 1815;

// Lengths in twips; the input and the button share the left edge.
const Design Designs[] = {
    { "frmReport", "Enter Opponent", 2580, 840, 450, "frameReport", "txtRptOpp", "cmdRptReport",
        "Report Loss", "Opponent", ControlWidth },
    { "frmFind", "Enter Name", 2310, 840, 270, "frameFind", "txtFindName", "cmdFindFind",
        "Find Player", "Name", ControlWidth },
    { "frmDaily", "Enter Name", 2175, 825, 240, nullptr, "txtDailyName", "txtDailyDaily",
        "Daily Results", "Name", ControlWidth },
    { "frmStandings", "Choose Type", 2265, 825, 255, "Frame3", "cbo_standings", "cmdStandStand",
        "Check Standings", "Type", StandingsBoxWidth },
    { "frmChallange", "Enter Opponent", 2580, 840, 420, "Frame4", "txtChallange", "cmdChalChal",
        "Challange", "Opponent", ControlWidth },
};
constexpr int InputTop = 120;
constexpr int ButtonTop = 480;
constexpr int TextBoxHeight = 285;
constexpr int ComboBoxHeight = 315;
constexpr int ButtonHeight = 255;
// The frame only groups the controls: a margin around them, the full client height.
constexpr int FrameMargin = 120;

const Design& design(const char* window)
{
    for (const Design& d : Designs) {
        if (std::strcmp(d.window, window) == 0)
            return d;
    }
    Q_UNREACHABLE();
}
} // namespace

PromptDialog::PromptDialog(const char* window, Input input)
    : FormDialog(QLatin1String(window), QLatin1String(design(window).caption),
        design(window).clientWidth, design(window).clientHeight)
{
    const Design& d = design(window);
    QWidget* container = this;
    int left = d.left;
    if (d.frame) {
        m_frame = new QGroupBox(this);
        m_frame->setObjectName(QLatin1String(d.frame));
        place(m_frame, d.left - FrameMargin, 0,
            std::max(ControlWidth, d.inputWidth) + 2 * FrameMargin, d.clientHeight);
        container = m_frame;
        left = FrameMargin;
    }
    // Created in tab order: the input, then the button.
    QWidget* box = nullptr;
    if (input == Input::TextBox) {
        box = m_textBox = new QLineEdit(container);
        // No limit of its own: the box's default would cut long input without a word.
        m_textBox->setMaxLength(std::numeric_limits<int>::max());
        place(box, left, InputTop, d.inputWidth, TextBoxHeight);
    } else {
        box = m_comboBox = new QComboBox(container);
        m_comboBox->setEditable(true);
        // What is shown is what is sent: no completion changing the case, no typed entries added.
        m_comboBox->setCompleter(nullptr);
        m_comboBox->setInsertPolicy(QComboBox::NoInsert);
        m_comboBox->lineEdit()->setMaxLength(std::numeric_limits<int>::max());
        place(box, left, InputTop, d.inputWidth, ComboBoxHeight);
    }
    box->setObjectName(QLatin1String(d.input));
    box->setAccessibleName(QLatin1String(d.inputName));
    // An editable list's box is what takes the focus: named as the list, not by its text.
    if (m_comboBox)
        m_comboBox->lineEdit()->setAccessibleName(QLatin1String(d.inputName));
    m_button = new QPushButton(QLatin1String(d.buttonCaption), container);
    m_button->setObjectName(QLatin1String(d.button));
    m_button->setDefault(true);
    place(m_button, left, ButtonTop, ControlWidth, ButtonHeight);
}

void PromptDialog::showModal(BrowserView& view, const QWidget* over)
{
    // Focus on the input with its text selected, so typing replaces a prepared value.
    if (m_textBox) {
        m_textBox->setFocus();
        m_textBox->selectAll();
    } else {
        m_comboBox->setFocus();
        m_comboBox->lineEdit()->selectAll();
    }
    QPointer<PromptDialog> self(this);
    m_view = &view;
    execCentredOn(this, over);
    if (self)
        m_view = nullptr;
}

void PromptDialog::go(const QString& address)
{
    hide();
    if (m_view)
        m_view->Navigate(address);
}
