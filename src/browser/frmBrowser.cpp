// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "frmBrowser.h"

#include "BrowserDownloads.h"
#include "BrowserLayout.h"
#include "BrowserPages.h"
#include "DownloadsList.h"
#include "base/AppSettings.h"
#include "base/Forms.h"
#include "base/PageZoom.h"
#include "base/Twips.h"
#include "base/WindowRole.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QStyle>
#include <QTimer>
#include <QToolBar>

namespace {
struct ToolButton
{
    const char* key;
    const char* themeIcon;
    QStyle::StandardPixmap fallback;
};
// In the toolbar's order; the icons come from the desktop's theme, else from the style.
const ToolButton ToolButtons[] = {
    { "Back", "go-previous", QStyle::SP_ArrowBack },
    { "Forward", "go-next", QStyle::SP_ArrowForward },
    { "Stop", "process-stop", QStyle::SP_BrowserStop },
    { "Refresh", "view-refresh", QStyle::SP_BrowserReload },
    { "Home", "go-home", QStyle::SP_DirHomeIcon },
    { "Search", "edit-find", QStyle::SP_FileDialogContentsView },
};

void place(QWidget* control, int left, int top, int width, int height)
{
    control->setGeometry(Twips::toPixels(left), Twips::toPixels(top), Twips::toPixels(width),
        Twips::toPixels(height));
}
} // namespace

frmBrowser::frmBrowser()
{
    setObjectName(QStringLiteral("frmBrowser"));
    setWindowFlag(Qt::Window);
    WindowRole::mark(this);
    // Sized in twips for a small dialog font, like the program's other windows.
    QFont small = font();
    small.setPointSizeF(8);
    setFont(small);
    resize(Twips::toPixels(6540), Twips::toPixels(5085));

    tbToolBar = new QToolBar(this);
    tbToolBar->setObjectName(QStringLiteral("tbToolBar"));
    tbToolBar->setMovable(false);
    place(tbToolBar, 0, 0, 6540, 540);
    buildToolBar();

    picAddress = new QWidget(this);
    picAddress->setObjectName(QStringLiteral("picAddress"));
    place(picAddress, 0, 540, 6540, 675);
    lblAddress = new QLabel(QStringLiteral("&Address:"), picAddress);
    lblAddress->setObjectName(QStringLiteral("lblAddress"));
    place(lblAddress, 45, 60, 3075, 255);
    cboAddress = new QComboBox(picAddress);
    cboAddress->setObjectName(QStringLiteral("cboAddress"));
    cboAddress->setEditable(true);
    // The box keeps its list itself, and what is typed is navigated to exactly as typed.
    cboAddress->setInsertPolicy(QComboBox::NoInsert);
    cboAddress->setCompleter(nullptr);
    place(cboAddress, 45, 300, 3795, 315);
    lblAddress->setBuddy(cboAddress);
    cboAddress->setAccessibleName(QStringLiteral("Address"));
    // Keys reach the box or, sent on by it, its text field.
    cboAddress->installEventFilter(this);
    cboAddress->lineEdit()->installEventFilter(this);
    connect(cboAddress->lineEdit(), &QLineEdit::textEdited, this, [this] { m_typing = true; });

    m_view = BrowserView::create(this);
    QWidget* view = m_view->widget();
    view->setObjectName(QStringLiteral("brwWebBrowser"));
    view->move(Twips::toPixels(50), Twips::toPixels(1215));
    m_view->NavigateComplete2 = [this] {
        brwWebBrowser_NavigateComplete2();
    };
    m_view->DownloadComplete = [this] {
        brwWebBrowser_DownloadComplete();
    };
    m_downloads = new BrowserDownloads(this, *m_view);
    PageZoom::attach(this, *m_view, QStringLiteral("Browser"));
    // The view's keys and mouse buttons press the toolbar's buttons, so the title follows.
    m_view->CommandRequested = [this](BrowserView::Command command) {
        using C = BrowserView::Command;
        tbToolBar_ButtonClick(button(command == C::Back ? QStringLiteral("Back")
                : command == C::Forward                 ? QStringLiteral("Forward")
                                                        : QStringLiteral("Refresh")));
    };

    timTimer = new QTimer(this);
    timTimer->setInterval(5);

    // The box also activates an entry equal to its text when the focus leaves it; only the
    // user's choice of an entry navigates.
    connect(cboAddress, &QComboBox::activated, this, [this] {
        if (!m_addressLosingFocus)
            cboAddress_Click();
    });
    auto* showDownloads = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_J), this);
    connect(showDownloads, &QShortcut::activated, this, [this] {
        DownloadsList* list = m_downloads->list();
        list->show();
        list->raise();
        list->activateWindow();
    });
    connect(tbToolBar, &QToolBar::actionTriggered, this, &frmBrowser::tbToolBar_ButtonClick);
    connect(timTimer, &QTimer::timeout, this, &frmBrowser::timTimer_Timer);
}

frmBrowser::~frmBrowser()
{
    // The downloads end while their view is still there; the view goes next: it may still be
    // loading into its page.
    delete m_downloads;
    m_view.reset();
}

void frmBrowser::buildToolBar()
{
    for (const ToolButton& b : ToolButtons) {
        const QString key = QLatin1String(b.key);
        QAction* action = tbToolBar->addAction(
            QIcon::fromTheme(QLatin1String(b.themeIcon), style()->standardIcon(b.fallback)), key);
        action->setObjectName(key);
        action->setData(key);
        action->setToolTip(key);
        // A toolbar's buttons take no focus by default; Stop, Home and Search have no key.
        if (QWidget* shown = tbToolBar->widgetForAction(action))
            shown->setFocusPolicy(Qt::TabFocus);
    }
    // A flat button with the focus would otherwise look only hovered.
    tbToolBar->setStyleSheet(QStringLiteral(
        "QToolButton:focus { border: 2px solid palette(highlight); border-radius: 3px; }"));
    if (BrowserPages::SearchPage().isEmpty()) {
        QAction* search = button(QStringLiteral("Search"));
        search->setEnabled(false);
        search->setToolTip(QStringLiteral("Search: no search page is set. Add SearchPage= with "
                                          "its address to the [Browser] group of %1")
                               .arg(AppSettings::filePath()));
    }
}

QAction* frmBrowser::button(const QString& key) const
{
    return tbToolBar->findChild<QAction*>(key);
}

void frmBrowser::Open(const QString& startingAddress)
{
    frmBrowser* window = Forms::instance<frmBrowser>();
    window->StartingAddress = startingAddress;
    if (!Forms::isLoaded(window)) {
        Forms::get<frmBrowser>();
        return;
    }
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

void frmBrowser::Form_Load()
{
    show();
    tbToolBar->repaint();
    Form_Resize();
    const int labelBottom = Twips::fromPixels(lblAddress->y() + lblAddress->height());
    cboAddress->move(Twips::toPixels(50), Twips::toPixels(labelBottom + 15));
    if (!StartingAddress.isEmpty()) {
        cboAddress->setEditText(StartingAddress);
        cboAddress->addItem(cboAddress->currentText());
        timTimer->start();
        m_view->Navigate(StartingAddress);
    }
}

void frmBrowser::Form_QueryUnload()
{
    timTimer->stop();
    m_downloads->endAll();
}

bool frmBrowser::holdExit(const std::function<void()>& exit)
{
    return m_downloads->holdClose(exit, true);
}

void frmBrowser::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void frmBrowser::Form_Resize()
{
    // The toolbar and the address strip are aligned to the top, so they span the window.
    tbToolBar->resize(width(), tbToolBar->height());
    picAddress->resize(width(), picAddress->height());
    const BrowserLayout layout
        = BrowserLayout::forInnerSize(Twips::fromPixels(width()), Twips::fromPixels(height()));
    QWidget* view = m_view->widget();
    if (layout.addressWidth)
        cboAddress->resize(Twips::toPixels(*layout.addressWidth), cboAddress->height());
    if (layout.viewWidth)
        view->resize(Twips::toPixels(*layout.viewWidth), view->height());
    if (layout.viewHeight)
        view->resize(view->width(), Twips::toPixels(*layout.viewHeight));
}

void frmBrowser::closeEvent(QCloseEvent* event)
{
    // No download goes on unseen: the window closes once the user has cancelled them.
    const QPointer<frmBrowser> self = this;
    if (m_downloads->holdClose(
            [self] {
                if (self)
                    self->close();
            },
            false)) {
        event->ignore();
        return;
    }
    event->accept();
    Forms::unload(this);
}

bool frmBrowser::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == cboAddress || watched == cboAddress->lineEdit())
        && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            cboAddress_KeyPress(13);
            // Enter belongs to the box's own handler, and to nothing else.
            return true;
        }
    }
    if ((watched == cboAddress || watched == cboAddress->lineEdit())
        && event->type() == QEvent::FocusOut) {
        const QScopedValueRollback leaving(m_addressLosingFocus, true);
        watched->event(event);
        return true;
    }
    // The wheel over the closed box would go through the list, each step a navigation.
    if (watched == cboAddress && event->type() == QEvent::Wheel && !cboAddress->view()->isVisible())
        return true;
    return QWidget::eventFilter(watched, event);
}

void frmBrowser::cboAddress_KeyPress(int KeyAscii)
{
    if (KeyAscii == 13)
        cboAddress_Click();
}

void frmBrowser::cboAddress_Click()
{
    if (SuppressAddressClick)
        return;
    m_typing = false;
    timTimer->start();
    m_view->Navigate(cboAddress->currentText());
}

void frmBrowser::brwWebBrowser_DownloadComplete()
{
    setWindowTitle(m_view->LocationName());
}

void frmBrowser::brwWebBrowser_NavigateComplete2()
{
    setWindowTitle(m_view->LocationName());
    const QString reached = m_view->LocationURL();
    int found = -1;
    for (int i = 0; i < cboAddress->count(); ++i) {
        if (cboAddress->itemText(i) == reached) {
            found = i;
            break;
        }
    }
    SuppressAddressClick = true;
    // What the user is typing stays, however often the page moves.
    QLineEdit* edit = cboAddress->lineEdit();
    const QString typed = edit->text();
    const int cursor = edit->cursorPosition();
    const int selectionStart = edit->selectionStart();
    const int selectionLength = edit->selectionLength();
    if (found >= 0)
        cboAddress->removeItem(found);
    cboAddress->insertItem(0, reached);
    cboAddress->setCurrentIndex(0);
    if (m_typing) {
        edit->setText(typed);
        if (selectionStart >= 0)
            edit->setSelection(selectionStart, selectionLength);
        edit->setCursorPosition(cursor);
    }
    // Selecting an entry is a click on the box, as when the user picks it.
    cboAddress_Click();
    SuppressAddressClick = false;
}

void frmBrowser::timTimer_Timer()
{
    if (m_view->Busy()) {
        setWindowTitle(QStringLiteral("Working..."));
        return;
    }
    timTimer->stop();
    setWindowTitle(m_view->LocationName());
}

void frmBrowser::tbToolBar_ButtonClick(QAction* Button)
{
    timTimer->start();
    m_typing = false;
    const QString key = Button->data().toString();
    if (key == QLatin1String("Back")) {
        m_view->GoBack();
    } else if (key == QLatin1String("Forward")) {
        m_view->GoForward();
    } else if (key == QLatin1String("Refresh")) {
        m_view->Refresh();
    } else if (key == QLatin1String("Home")) {
        m_view->Navigate(BrowserPages::HomePage());
    } else if (key == QLatin1String("Search")) {
        const QString search = BrowserPages::SearchPage();
        if (!search.isEmpty())
            m_view->Navigate(search);
    } else if (key == QLatin1String("Stop")) {
        timTimer->stop();
        m_view->Stop();
        setWindowTitle(m_view->LocationName());
    }
}

DownloadsList* frmBrowser::downloads()
{
    return m_downloads->list();
}
