// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;

// A page's alert, confirm, prompt or leave-page question, titled by the page's host and port.
class ScriptDialog : public QDialog
{
public:
    enum class Kind
    {
        Alert,
        Confirm,
        Prompt
    };
    // offerSilence adds the box that stops the page's further dialogs.
    ScriptDialog(Kind kind, const QString& title, const QString& message,
        const QString& defaultValue, bool offerSilence, QWidget* parent);

    QString value() const;
    bool silenced() const;

private:
    QLineEdit* m_value = nullptr;
    QCheckBox* m_silence = nullptr;
};
