// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "FindBar.h"

#include "base/LiveStatus.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>
#include <QWebEngineFindTextResult>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {
QToolButton* button(
    QWidget* parent, const char* name, const QString& text, const QString& tip, const QIcon& icon)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setIcon(icon);
    b->setText(text);
    b->setToolTip(tip);
    b->setAccessibleName(text);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// Whether the window binds this key itself: a menu entry or a view key.
bool windowBinds(QWidget* window, const QKeySequence& pressed)
{
    const auto actions = window->findChildren<QAction*>();
    for (const QAction* action : actions) {
        if (action->isEnabled() && action->shortcuts().contains(pressed))
            return true;
    }
    const auto shortcuts = window->findChildren<QShortcut*>();
    for (const QShortcut* shortcut : shortcuts) {
        if (shortcut->isEnabled() && shortcut->keys().contains(pressed))
            return true;
    }
    return false;
}
} // namespace

FindBar::FindBar(QWebEngineView* view, QWidget* parent)
    : QWidget(parent)
    , m_view(view)
{
    setObjectName(QStringLiteral("findBar"));
    m_box = new QLineEdit(this);
    m_box->setObjectName(QStringLiteral("findText"));
    m_box->setAccessibleName(QStringLiteral("Find in page"));
    m_box->setPlaceholderText(QStringLiteral("Find in page"));
    m_box->setClearButtonEnabled(true);
    // Qt's clear button has an icon and no name.
    if (auto* clear = m_box->findChild<QAction*>(QStringLiteral("_q_qlineeditclearaction"))) {
        clear->setText(QStringLiteral("Clear"));
        clear->setToolTip(QStringLiteral("Clear"));
    }
    m_box->installEventFilter(this);
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("findCount"));
    m_count->setAccessibleDescription(QStringLiteral("Matches"));
    LiveStatus::mark(m_count);
    // Room for "No matches" and "888 of 888" without the row moving as the count changes.
    m_count->setMinimumWidth(
        m_count->fontMetrics().horizontalAdvance(QStringLiteral("888 of 888")) + 8);
    m_previous = button(this, "findPrevious", QStringLiteral("Previous"),
        QStringLiteral("Previous match (Shift+Enter)"),
        QIcon::fromTheme(QStringLiteral("go-up"), style()->standardIcon(QStyle::SP_ArrowUp)));
    m_next = button(this, "findNext", QStringLiteral("Next"), QStringLiteral("Next match (Enter)"),
        QIcon::fromTheme(QStringLiteral("go-down"), style()->standardIcon(QStyle::SP_ArrowDown)));
    m_close = button(this, "findClose", QStringLiteral("Close"), QStringLiteral("Close (Esc)"),
        QIcon::fromTheme(
            QStringLiteral("window-close"), style()->standardIcon(QStyle::SP_TitleBarCloseButton)));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    row->addWidget(m_box, 1);
    row->addWidget(m_count);
    row->addWidget(m_previous);
    row->addWidget(m_next);
    row->addStretch(0);
    row->addWidget(m_close);

    connect(m_box, &QLineEdit::textChanged, this, [this] { search(false); });
    connect(m_previous, &QToolButton::clicked, this, &FindBar::findPrevious);
    connect(m_next, &QToolButton::clicked, this, &FindBar::findNext);
    connect(m_close, &QToolButton::clicked, this, &FindBar::dismiss);
    hide();
}

void FindBar::open()
{
    if (!isVisible()) {
        show();
        // Reopened on the text it had, the page shows its matches again.
        if (!m_box->text().isEmpty())
            search(false);
    }
    // Selected after the focus has arrived: a screen reader that hears of the selection first
    // takes the box for the focus already and leaves it unnamed.
    m_box->setFocus(Qt::OtherFocusReason);
    m_box->selectAll();
}

void FindBar::dismiss()
{
    if (!isVisible())
        return;
    const bool hadFocus = isAncestorOf(QApplication::focusWidget());
    hide();
    // An empty search ends the find and takes its highlights away.
    if (m_view)
        m_view->page()->findText(QString());
    markNoMatch(false);
    m_count->clear();
    if (hadFocus && m_view)
        m_view->setFocus(Qt::OtherFocusReason);
}

void FindBar::findNext()
{
    search(false);
}

void FindBar::findPrevious()
{
    search(true);
}

void FindBar::searchAgain()
{
    if (!isVisible() || !m_view || m_box->text().isEmpty())
        return;
    // Ends the old search first, so the same text starts again from the first match.
    m_view->page()->findText(QString());
    search(false);
}

void FindBar::search(bool backward)
{
    if (!m_view)
        return;
    const QString text = m_box->text();
    if (text.isEmpty()) {
        m_view->page()->findText(QString());
        markNoMatch(false);
        m_count->clear();
        return;
    }
    // Asking again for the same text moves to the next match, and past the last to the first.
    const QPointer<FindBar> self(this);
    m_view->page()->findText(text,
        backward ? QWebEnginePage::FindBackward : QWebEnginePage::FindFlags(),
        [self, text](const QWebEngineFindTextResult& result) {
            if (self)
                self->showResult(text, result);
        });
}

void FindBar::showResult(const QString& text, const QWebEngineFindTextResult& result)
{
    // An answer to a text the user has typed on from is stale.
    if (text != m_box->text() || !isVisible())
        return;
    const int matches = result.numberOfMatches();
    markNoMatch(matches == 0);
    m_count->setText(matches == 0
            ? QStringLiteral("No matches")
            : QStringLiteral("%1 of %2").arg(result.activeMatch()).arg(matches));
}

void FindBar::markNoMatch(bool none)
{
    if (!none) {
        m_box->setPalette(QPalette());
        return;
    }
    // A fixed light red with dark text reads the same on a light and on a dark palette.
    QPalette red = m_box->palette();
    red.setColor(QPalette::Base, QColor(0xff, 0xb0, 0xb0));
    red.setColor(QPalette::Text, Qt::black);
    red.setColor(QPalette::PlaceholderText, QColor(0x50, 0x50, 0x50));
    m_box->setPalette(red);
}

bool FindBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_box && event->type() == QEvent::ShortcutOverride) {
        // The window's own keys win over the box's editing keys (Ctrl+C is a menu command).
        auto* key = static_cast<QKeyEvent*>(event);
        if (windowBinds(window(), QKeySequence(key->keyCombination()))) {
            key->ignore();
            return true;
        }
    }
    if (watched == m_box && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            search(key->modifiers().testFlag(Qt::ShiftModifier));
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            dismiss();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
