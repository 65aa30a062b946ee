// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "PageFrame.h"

#include "FindBar.h"
#include "base/LiveStatus.h"

#include <QChildEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineView>
#include <QWheelEvent>
#include <QWindow>

namespace {
// One notch of a mouse wheel, in eighths of a degree.
constexpr int WheelNotch = 120;
const QString FrameName = QStringLiteral("pageFrame");
} // namespace

const QString PageFrame::ReloadedText = QStringLiteral(
    "This page was loaded again: it shared its renderer with a page in the other window that "
    "stopped answering, and that renderer was ended.");
const QString PageFrame::NotReloadedText = QStringLiteral(
    "This page was not loaded again: its address carries your password, and loading it again "
    "would send what it asked of the league a second time.");
const QString PageFrame::SharedRendererText = QStringLiteral(
    "It shared its renderer with a page in the other window that stopped answering, and that "
    "renderer was ended.");
const QString PageFrame::RendererEndedText
    = QStringLiteral("This page stopped: the process that showed it ended.");

PageFrame::PageFrame(BrowserView& owner, QWidget* parent)
    : QWidget(parent)
    , m_owner(owner)
{
    // The view is made first because the find bar is built on it; the filter and the signal
    // connections further down also need it to exist.
    m_view = new QWebEngineView(this);
    m_findBar = new FindBar(m_view, this);
    // Plain text, so whatever the failure text holds is shown as written and never read as markup;
    // it stays hidden until showFailure.
    m_failure = new QLabel(this);
    m_failure->setObjectName(QStringLiteral("lblPageFailure"));
    m_failure->setTextFormat(Qt::PlainText);
    m_failure->setAlignment(Qt::AlignCenter);
    m_failure->setWordWrap(true);
    m_failure->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_failure->hide();
    m_notice = new QWidget(this);
    m_noticeText = new QLabel(m_notice);
    m_noticeText->setObjectName(QStringLiteral("lblPageNotice"));
    m_noticeText->setTextFormat(Qt::PlainText);
    m_noticeText->setWordWrap(true);
    m_noticeText->setMargin(4);
    // No access key: Alt+R is the main window's Refresh, which does the same.
    m_reload = new QPushButton(QStringLiteral("Reload"), m_notice);
    m_reload->setObjectName(QStringLiteral("cmdPageReload"));
    // The button goes through command(), so an owner with CommandRequested sees it exactly as it
    // sees the player's own Refresh key.
    connect(
        m_reload, &QPushButton::clicked, this, [this] { command(BrowserView::Command::Refresh); });
    auto* row = new QHBoxLayout(m_notice);
    row->setContentsMargins(0, 0, 4, 0);
    row->addWidget(m_noticeText, 1);
    row->addWidget(m_reload, 0, Qt::AlignVCenter);
    m_notice->hide();
    // The notice sits on top, the failure label and the view share the stretch below it, and
    // showFailure and hideFailure keep only one of those two visible at a time; the find bar stays
    // at the bottom.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_notice);
    column->addWidget(m_failure, 1);
    column->addWidget(m_view, 1);
    column->addWidget(m_findBar);
    setFocusProxy(m_view);
    // The name a window gives its view goes to the page view, so a look-up by it finds the page.
    setObjectName(FrameName);
    // Any other name is moved to the view and the frame takes back FrameName; that second
    // setObjectName emits the signal again with FrameName, which returns at once, so it does not
    // recurse. Example: a window names the view "browser", so the view becomes "browser" and the
    // frame stays "pageFrame".
    connect(this, &QObject::objectNameChanged, this, [this](const QString& name) {
        if (name == FrameName)
            return;
        m_view->setObjectName(name);
        setObjectName(FrameName);
    });
    // The page is drawn by a child that comes and goes with the page's process; its mouse
    // events are watched for the side buttons and Ctrl+wheel.
    m_view->installEventFilter(this);
    // Only the children present now are watched here; any added later are caught by the ChildAdded
    // case in eventFilter.
    const auto children = m_view->children();
    for (QObject* child : children)
        watchPageWidget(child);
    connect(m_view, &QWebEngineView::urlChanged, this, &PageFrame::noticeUrl);
    // Once a load ends, the find bar runs its search again on the new content.
    connect(m_view, &QWebEngineView::loadFinished, m_findBar, &FindBar::searchAgain);
    addKeys();
}

// The failure replaces the view rather than covering it; hideFailure reverses both steps.
void PageFrame::showFailure(const QString& text)
{
    m_failure->setText(text);
    m_view->hide();
    m_failure->show();
    LiveStatus::announce(m_failure, text);
}

void PageFrame::hideFailure()
{
    m_failure->hide();
    m_view->show();
}

// The notice leaves the view shown; reload only decides whether the Reload button appears beside
// the text.
void PageFrame::showNotice(const QString& text, bool reload)
{
    m_noticeText->setText(text);
    m_reload->setVisible(reload);
    m_notice->show();
    LiveStatus::announce(m_noticeText, text);
}

void PageFrame::hideNotice()
{
    m_notice->hide();
}

void PageFrame::addKeys()
{
    // Ctrl+Plus and Ctrl+Equal both zoom in, so the key that carries both signs zooms with or
    // without Shift.
    const struct
    {
        QKeySequence sequence;
        Key key;
    } keys[] = {
        { QKeySequence(Qt::CTRL | Qt::Key_F), Key::Find },
        { QKeySequence(Qt::CTRL | Qt::Key_Plus), Key::ZoomIn },
        { QKeySequence(Qt::CTRL | Qt::Key_Equal), Key::ZoomIn },
        { QKeySequence(Qt::CTRL | Qt::Key_Minus), Key::ZoomOut },
        { QKeySequence(Qt::CTRL | Qt::Key_0), Key::ZoomReset },
        { QKeySequence(Qt::ALT | Qt::Key_Left), Key::Back },
        { QKeySequence(Qt::ALT | Qt::Key_Right), Key::Forward },
        { QKeySequence(Qt::CTRL | Qt::Key_R), Key::Refresh },
    };
    for (const auto& k : keys) {
        auto* shortcut = new QShortcut(k.sequence, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, key = k.key] { press(key); });
    }
    // Esc belongs to the find bar, and only while it is shown.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), m_findBar);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, m_findBar, &FindBar::dismiss);
}

void PageFrame::press(Key key)
{
    switch (key) {
    case Key::Find:
        m_findBar->open();
        break;
    case Key::ZoomIn:
        zoom(1);
        break;
    case Key::ZoomOut:
        zoom(-1);
        break;
    case Key::ZoomReset:
        zoom(0);
        break;
    case Key::Back:
        command(BrowserView::Command::Back);
        break;
    case Key::Forward:
        command(BrowserView::Command::Forward);
        break;
    case Key::Refresh:
        command(BrowserView::Command::Refresh);
        break;
    }
}

void PageFrame::watchPageWidget(QObject* child)
{
    if (!child->isWidgetType())
        return;
    child->installEventFilter(this);
    // The page's widget draws through a hidden window of its own, made after the widget is
    // added, that screen readers would list as one more window of the program: they skip pop-ups.
    QTimer::singleShot(0, this, [] {
        const auto windows = QGuiApplication::topLevelWindows();
        for (QWindow* window : windows) {
            if (window->objectName() == QLatin1String("QQuickWidgetOffscreenWindow"))
                window->setFlags(window->flags() | Qt::Popup);
        }
    });
}

void PageFrame::zoom(int step)
{
    // step is +1 to zoom in, -1 to zoom out and 0 to reset; nothing happens when the owner has no
    // ZoomRequested.
    if (m_owner.ZoomRequested)
        m_owner.ZoomRequested(step);
}

void PageFrame::command(BrowserView::Command command)
{
    // An owner's CommandRequested takes every command; only without it does the frame call the
    // owner's own navigation.
    if (m_owner.CommandRequested) {
        m_owner.CommandRequested(command);
        return;
    }
    switch (command) {
    case BrowserView::Command::Back:
        m_owner.GoBack();
        break;
    case BrowserView::Command::Forward:
        m_owner.GoForward();
        break;
    case BrowserView::Command::Refresh:
        m_owner.Refresh();
        break;
    }
}

void PageFrame::noticeUrl(const QUrl& url)
{
    // Another page closes the bar; a place in the same page does not.
    const QUrl document = url.adjusted(QUrl::RemoveFragment);
    if (document != m_document)
        m_findBar->dismiss();
    m_document = document;
}

bool PageFrame::eventFilter(QObject* watched, QEvent* event)
{
    // On the view itself only new children matter; every event it gets is passed on unchanged.
    if (watched == m_view) {
        if (event->type() == QEvent::ChildAdded)
            watchPageWidget(static_cast<QChildEvent*>(event)->child());
        return QWidget::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::BackButton && mouse->button() != Qt::ForwardButton)
            break;
        // Only the press navigates, but the release and double-click are consumed too, so the page
        // never sees the side buttons at all.
        if (event->type() == QEvent::MouseButtonPress)
            command(mouse->button() == Qt::BackButton ? BrowserView::Command::Back
                                                      : BrowserView::Command::Forward);
        return true;
    }
    case QEvent::Wheel: {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        if (!wheel->modifiers().testFlag(Qt::ControlModifier))
            break;
        // Partial turns add up until a full notch is reached: three events of 40 give one step at
        // 120, a delta of 240 gives two steps, and -130 gives one step out and keeps -10. A
        // Ctrl+wheel event is always consumed, even when it is below a notch.
        m_wheelAngle += wheel->angleDelta().y();
        while (qAbs(m_wheelAngle) >= WheelNotch) {
            const int step = m_wheelAngle > 0 ? 1 : -1;
            m_wheelAngle -= step * WheelNotch;
            zoom(step);
        }
        return true;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
