// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "LadderCompleter.h"

#include "RememberedLadders.h"
#include "base/FirstDrawn.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QStandardItemModel>
#include <QTimer>
#include <utility>

namespace {
// The item's display and edit texts are one, so the name it completes to has a role of its own.
constexpr int NameRole = Qt::UserRole + 1;
constexpr int CodeRole = Qt::UserRole + 2;
} // namespace

LadderCompleter::LadderCompleter(QLineEdit* name, QLineEdit* pass, QLineEdit* code, QWidget* next)
    : QObject(name)
    , m_name(name)
    , m_pass(pass)
    , m_code(code)
    , m_next(next)
    , m_model(new QStandardItemModel(this))
    , m_completer(new QCompleter(m_model, this))
{
    setObjectName(QStringLiteral("ladderCompleter"));
    // Matched on the name, shown as "name on code".
    m_completer->setCompletionRole(NameRole);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_completer->setCompletionMode(QCompleter::PopupCompletion);
    m_completer->setMaxVisibleItems(RememberedLadders::MaxEntries);
    name->setCompleter(m_completer);
    name->installEventFilter(this);
    FirstDrawn::then([self = QPointer<LadderCompleter>(this)] {
        if (self)
            self->preparePopup();
    });
    connect(m_completer, QOverload<const QModelIndex&>::of(&QCompleter::activated), this,
        [this](const QModelIndex& index) {
            // The secret store's wait runs after the completer is done with its signal.
            QTimer::singleShot(0, this,
                [this, name = index.data(NameRole).toString(),
                    code = index.data(CodeRole).toString()] { choose(name, code); });
        });
    refresh();
}

void LadderCompleter::refresh()
{
    m_model->clear();
    for (const RememberedLadders::Entry& e : RememberedLadders::load()) {
        auto* item = new QStandardItem(RememberedLadders::caption(e));
        // The popup is as wide as the name box; a long caption is whole in its tooltip.
        item->setToolTip(item->text());
        item->setData(e.name, NameRole);
        item->setData(e.code, CodeRole);
        item->setEditable(false);
        m_model->appendRow(item);
    }
}

void LadderCompleter::preparePopup()
{
    if (std::exchange(m_popupReady, true))
        return;
    QAbstractItemView* popup = m_completer->popup();
    popup->setObjectName(QStringLiteral("ladderPopup"));
    popup->setAccessibleName(QStringLiteral("Remembered ladders"));
    popup->installEventFilter(this);
}

bool LadderCompleter::eventFilter(QObject* watched, QEvent* event)
{
    // Whatever first puts text in the name box comes with one of these, before the completer
    // shows its list.
    if (watched == m_name) {
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::KeyPress:
        case QEvent::InputMethod:
        case QEvent::MouseButtonPress:
        case QEvent::DragEnter:
        case QEvent::Drop:
            preparePopup();
            break;
        default:
            break;
        }
    }
    if (m_popupReady && watched == m_completer->popup()) {
        // Enter with no ladder picked is the dialog's, as without the list: it presses OK.
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter)
            && !m_completer->popup()->currentIndex().isValid()) {
            m_completer->popup()->hide();
            QCoreApplication::sendEvent(m_name, event);
            return true;
        }
        return false;
    }
    if (watched != m_name)
        return false;
    if (event->type() == QEvent::FocusIn)
        refresh();
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    if (key->key() != Qt::Key_Down || (mods != Qt::NoModifier && mods != Qt::AltModifier)
        || m_completer->popup()->isVisible())
        return false;
    refresh();
    m_completer->setCompletionPrefix(m_name->text());
    m_completer->complete();
    return true;
}

void LadderCompleter::choose(const QString& name, const QString& code)
{
    if (m_filling || (boxesTaken && boxesTaken()))
        return;
    const std::optional<RememberedLadders::Entry> entry = RememberedLadders::find(name, code);
    if (!entry)
        return;
    QPointer<LadderCompleter> self(this);
    m_filling = true;
    // The secret store may take a moment, bounded; the dialog may be closed meanwhile.
    const std::optional<QString> pass = RememberedLadders::password(*entry);
    if (!self)
        return;
    m_filling = false;
    m_name->setText(name);
    m_code->setText(code);
    m_pass->setText(pass.value_or(QString()));
    QWidget* focus = pass ? m_next : static_cast<QWidget*>(m_pass);
    // After the popup has closed; it may still hold the activation, which goes back to the
    // dialog the ladder was chosen in.
    QTimer::singleShot(0, focus, [focus] {
        focus->window()->activateWindow();
        focus->setFocus(Qt::OtherFocusReason);
    });
    emit fillEnded();
}
