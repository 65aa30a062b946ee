// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "ScriptDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <limits>

namespace {
// A page's text is cut, so no page can make the dialog larger than the screen.
constexpr int MaxMessageLength = 2000;
// Thirty lines of ten characters make 329 characters, under the length limit, so only the line cut
// applies: 20 lines are kept.
constexpr int MaxLines = 20;

QString bounded(const QString& message)
{
    QString text = message.left(MaxMessageLength);
    const QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.size() > MaxLines)
        text = lines.mid(0, MaxLines).join(QLatin1Char('\n'));
    // The text ends in an ellipsis only when something was cut, by length or by lines.
    return text.size() < message.size() ? text + QChar(0x2026) : text;
}
} // namespace

// The window flags leave just a title and a close button.
ScriptDialog::ScriptDialog(Kind kind, const QString& title, const QString& message,
    const QString& defaultValue, bool offerSilence, QWidget* parent)
    : QDialog(parent,
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("ScriptDialog"));
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(bounded(message), this);
    text->setObjectName(QStringLiteral("lblMessage"));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Wrapped text keeps a width of about 40 characters, so a short message is not squeezed into a
    // narrow column.
    text->setMinimumWidth(fontMetrics().averageCharWidth() * 40);
    layout->addWidget(text);
    if (kind == Kind::Prompt) {
        m_value = new QLineEdit(defaultValue, this);
        m_value->setObjectName(QStringLiteral("txtValue"));
        // The page's question labels the box, as the eye reads it just above.
        text->setBuddy(m_value);
        m_value->setAccessibleName(QStringLiteral("Answer"));
        m_value->setAccessibleDescription(text->text());
        // This lifts the line edit's default limit of 32767 characters, so a long default value is
        // not cut.
        m_value->setMaxLength(std::numeric_limits<int>::max());
        // Selecting the default value means typing replaces it.
        m_value->selectAll();
        layout->addWidget(m_value);
    }
    if (offerSilence) {
        m_silence = new QCheckBox(QStringLiteral("Don't let this page show more dialogs"), this);
        m_silence->setObjectName(QStringLiteral("chkSilence"));
        layout->addWidget(m_silence);
    }
    auto* buttons = new QDialogButtonBox(kind == Kind::Alert
            ? QDialogButtonBox::Ok
            : QDialogButtonBox::Ok | QDialogButtonBox::Cancel,
        this);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // The dialog keeps its layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    if (m_value)
        m_value->setFocus();
    else
        buttons->button(QDialogButtonBox::Ok)->setFocus();
}

QString ScriptDialog::value() const
{
    // Alert and Confirm have no answer box, so they give an empty string.
    return m_value ? m_value->text() : QString();
}

bool ScriptDialog::silenced() const
{
    return m_silence && m_silence->isChecked();
}
