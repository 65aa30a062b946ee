// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include "base/FormDialog.h"

class BrowserView;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

// A Ladder prompt asking for one value: its input above its button, which is the default, so
// Enter anywhere presses it. The button hides the prompt; the close box unloads it.
class PromptDialog : public FormDialog
{
    Q_OBJECT

public:
    // Shown modally, centred on over; returns when hidden or closed. Its button opens its page
    // in view.
    void showModal(BrowserView& view, const QWidget* over);

protected:
    enum class Input
    {
        TextBox,
        ComboBox
    };
    explicit PromptDialog(const char* window, Input input);

    // The frame grouping the two controls, if the prompt has one.
    QGroupBox* frame() const { return m_frame; }
    QLineEdit* textBox() const { return m_textBox; }
    QComboBox* comboBox() const { return m_comboBox; }
    QPushButton* button() const { return m_button; }

    // Hides the prompt, ending its modal wait, then opens the address in the view it was shown
    // for.
    void go(const QString& address);

private:
    QGroupBox* m_frame = nullptr;
    QLineEdit* m_textBox = nullptr;
    QComboBox* m_comboBox = nullptr;
    QPushButton* m_button = nullptr;
    BrowserView* m_view = nullptr;
};
