// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QWidget>
#include <algorithm>

namespace TextFit {
// Strips the access-key markers from a caption, as the control would show it: "Save &Info" gives
// "Save Info" and "A && B" gives "A & B".
inline QString shown(const QString& caption)
{
    QString text = caption;
    // Doubled ampersands become a placeholder first, so that removing the single ones cannot eat
    // them; the placeholder then turns back into one "&".
    return text.replace(QLatin1String("&&"), QLatin1String("\x01"))
        .remove(QLatin1Char('&'))
        .replace(QLatin1Char('\x01'), QLatin1Char('&'));
}

// Why a control's text does not fit it, or nothing when it does.
inline QString misfit(QWidget* control)
{
    const QFontMetrics fm(control->font());
    QStyle* style = control->style();
    // A control may reach past its window's edge, as the design has it; only what shows counts.
    const int clipped = control->width()
        - control->parentWidget()->rect().intersected(control->geometry()).width();
    // Gives the reason when the text's advance in this font exceeds the room, or an empty string
    // when it fits.
    const auto tooWide = [&](const QString& text, int room) {
        const int need = fm.horizontalAdvance(text);
        return need > room
            ? QStringLiteral("\"%1\" needs %2 px, has %3").arg(text).arg(need).arg(room)
            : QString();
    };
    if (auto* label = qobject_cast<QLabel*>(control)) {
        // The label's room is its contents rect less its margin on every side, and less the
        // clipped part on the right.
        const QRect room = label->contentsRect().adjusted(
            label->margin(), label->margin(), -label->margin() - clipped, -label->margin());
        // Only a label with a buddy treats "&" as an access key; any other label shows its text as
        // it is.
        const QString text = label->buddy() ? shown(label->text()) : label->text();
        if (label->wordWrap()) {
            // A wrapping label is judged by height alone, since its lines may break anywhere in
            // the room's width.
            const QRect need = fm.boundingRect(room, Qt::TextWordWrap | label->alignment(), text);
            return need.height() > room.height() ? QStringLiteral("\"%1\" needs %2 px high, has %3")
                                                       .arg(text.left(30))
                                                       .arg(need.height())
                                                       .arg(room.height())
                                                 : QString();
        }
        if (fm.height() > room.height())
            return QStringLiteral("\"%1\" is cut off below").arg(text);
        return tooWide(text, room.width());
    }
    if (auto* box = qobject_cast<QComboBox*>(control)) {
        // The longest entry of a fixed list must show in the closed box.
        int widest = 0;
        // An empty box leaves widest at 0, so it always fits.
        for (int i = 0; i < box->count(); ++i)
            widest = std::max(widest, fm.horizontalAdvance(box->itemText(i)));
        QStyleOptionComboBox option;
        option.initFrom(box);
        option.editable = box->isEditable();
        // The edit field's rect comes from the style, with the editable flag set, because an
        // editable box lays out its field differently.
        const QRect field = style->subControlRect(
            QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
        return widest > field.width() - clipped
            ? QStringLiteral("an entry needs %1 px, has %2").arg(widest).arg(field.width())
            : QString();
    }
    if (auto* box = qobject_cast<QCheckBox*>(control)) {
        // A check box's text shares its width with the indicator and the spacing after it.
        const int indicator = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box)
            + style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, box);
        return tooWide(shown(box->text()), box->width() - clipped - indicator);
    }
    if (auto* button = qobject_cast<QPushButton*>(control)) {
        const int frame = style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button)
            + 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
        if (fm.height() > button->height())
            return QStringLiteral("\"%1\" is cut off below").arg(button->text());
        return tooWide(shown(button->text()), button->width() - clipped - frame);
    }
    // Controls of any other kind are never reported.
    return {};
}

// Every control of a window whose text does not fit, with why.
inline QStringList misfits(QWidget* window)
{
    QStringList problems;
    for (QWidget* control : window->findChildren<QWidget*>()) {
        // A child that is a window of its own has no place in this window, so it is skipped.
        if (control->isWindow())
            continue;
        const QString why = misfit(control);
        if (!why.isEmpty())
            problems << control->objectName() + QStringLiteral(": ") + why;
    }
    return problems;
}
} // namespace TextFit
