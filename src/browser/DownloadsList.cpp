// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "DownloadsList.h"

#include "base/WindowRole.h"

#include <QDesktopServices>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

// A separate top-level window under its owner: rows sit in a scrolled column that starts with only
// the placeholder label and a stretch.
DownloadsList::DownloadsList(QWidget* owner)
    : QWidget(owner, Qt::Window)
{
    setObjectName(QStringLiteral("DownloadsList"));
    setWindowTitle(QStringLiteral("Downloads"));
    WindowRole::mark(this);
    auto* outer = new QVBoxLayout(this);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    auto* inside = new QWidget(scroll);
    m_rows = new QVBoxLayout(inside);
    m_empty = new QLabel(QStringLiteral("No downloads yet."), inside);
    m_rows->addWidget(m_empty);
    // Rows are inserted at index 0, so this stretch stays last and keeps the rows packed at the
    // top.
    m_rows->addStretch();
    scroll->setWidget(inside);
    outer->addWidget(scroll);
    // Sized from the font, about 70 average characters wide and 20 lines tall, so it grows with a
    // larger font.
    resize(fontMetrics().averageCharWidth() * 70, fontMetrics().height() * 20);
    // Back to the browser window by the keyboard.
    auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);
}

DownloadsList::Row& DownloadsList::rowFor(const BrowserView::Download& download)
{
    // The download's id is the key: a second report of the same id finds its row and builds
    // nothing new.
    auto found = m_downloads.find(download.id);
    if (found != m_downloads.end())
        return *found;
    // The first row hides the placeholder; nothing here removes rows or shows it again.
    m_empty->hide();
    Row r;
    r.row = new QWidget(m_rows->parentWidget());
    r.row->setObjectName(QStringLiteral("download-%1").arg(download.id));
    const QString file = QFileInfo(download.path).fileName();
    // Each row's buttons say whose they are, as a screen reader reads them out of their row.
    r.row->setAccessibleName(file);
    auto* grid = new QGridLayout(r.row);
    r.name = new QLabel(r.row);
    r.name->setObjectName(QStringLiteral("lblName"));
    r.name->setTextFormat(Qt::PlainText);
    QFont bold = r.name->font();
    bold.setBold(true);
    r.name->setFont(bold);
    // A long name is shortened in the middle to the row's width, whole in its tooltip, so it
    // never pushes the buttons out of sight.
    r.name->setProperty("fullName", file);
    r.name->setToolTip(file);
    r.name->setAccessibleName(file);
    // An Ignored width lets the label shrink below its text's width, so the eliding in eventFilter
    // decides what shows.
    r.name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    r.name->setText(file);
    // eventFilter redraws the shortened name from the fullName property on each resize of this
    // label.
    r.name->installEventFilter(this);
    r.progress = new QProgressBar(r.row);
    r.progress->setObjectName(QStringLiteral("barProgress"));
    r.progress->setAccessibleName(QStringLiteral("Progress of %1").arg(file));
    r.state = new QLabel(r.row);
    r.state->setObjectName(QStringLiteral("lblState"));
    r.state->setTextFormat(Qt::PlainText);
    r.state->setWordWrap(true);
    r.cancel = new QPushButton(QStringLiteral("Cancel"), r.row);
    r.cancel->setObjectName(QStringLiteral("cmdCancel"));
    r.cancel->setAccessibleDescription(QStringLiteral("Cancel the download of %1").arg(file));
    auto* open = new QPushButton(QStringLiteral("Open folder"), r.row);
    open->setObjectName(QStringLiteral("cmdOpenFolder"));
    open->setAccessibleDescription(QStringLiteral("Open the folder of %1").arg(file));
    grid->addWidget(r.name, 0, 0, 1, 3);
    grid->addWidget(r.progress, 1, 0);
    grid->addWidget(r.cancel, 1, 1);
    grid->addWidget(open, 1, 2);
    grid->addWidget(r.state, 2, 0, 1, 3);
    // The callback is looked up at each click, so CancelRequested may be set after rows already
    // exist.
    const quint32 id = download.id;
    connect(r.cancel, &QPushButton::clicked, this, [this, id] {
        if (CancelRequested)
            CancelRequested(id);
    });
    // The folder and the name come from the first report only; later reports of the row change
    // neither.
    const QString folder = QFileInfo(download.path).absolutePath();
    connect(open, &QPushButton::clicked, this,
        [folder] { QDesktopServices::openUrl(QUrl::fromLocalFile(folder)); });
    // Newest first.
    m_rows->insertWidget(0, r.row);
    return *m_downloads.insert(id, r);
}

void DownloadsList::report(const BrowserView::Download& download)
{
    Row& r = rowFor(download);
    using State = BrowserView::Download::State;
    // Saving counts as running too, so Cancel stays enabled while the file is moved into place,
    // and running() lists the download.
    r.running = download.state == State::Running || download.state == State::Saving;
    r.cancel->setEnabled(r.running);
    if (download.total > 0) {
        r.progress->setRange(0, 100);
        // For example, 512 of 2048 bytes gives 25; if received ever exceeds total, say 3000 of
        // 2000, the 150 is clamped to 100.
        r.progress->setValue(
            int(std::clamp<qint64>(download.received * 100 / download.total, 0, 100)));
    } else {
        // Size unknown: a busy bar while it runs, full once saved, and empty, without a share,
        // when it ended otherwise.
        r.progress->setRange(0, r.running ? 0 : 100);
        r.progress->setValue(download.state == State::Finished ? 100 : 0);
    }
    // A percentage is shown only when there is a share to show: a known total, or a finished file.
    r.progress->setTextVisible(download.total > 0 || download.state == State::Finished);
    // Finished fills the bar even when the known total was not fully counted in received.
    if (download.state == State::Finished)
        r.progress->setValue(100);
    r.state->setText(stateText(download));
}

QString DownloadsList::stateText(const BrowserView::Download& download)
{
    using State = BrowserView::Download::State;
    // Failed leaves the switch, so its text is chosen after it from unstaged and reason.
    switch (download.state) {
    case State::Running:
        return QStringLiteral("%1 KB received").arg(download.received / 1024);
    case State::Saving:
        return QStringLiteral("Moving into %1").arg(QFileInfo(download.path).absolutePath());
    case State::Finished:
        return QStringLiteral("Saved in %1").arg(QFileInfo(download.path).absolutePath());
    case State::Cancelled:
        return QStringLiteral("Cancelled");
    case State::Failed:
        break;
    }
    // A file that could not even be fetched is named in its text.
    if (download.unstaged)
        return unstagedText(download);
    // With a reason such as "No space left", this reads "Failed: No space left".
    return download.reason.isEmpty() ? QStringLiteral("Failed")
                                     : QStringLiteral("Failed: %1").arg(download.reason);
}

QString DownloadsList::unstagedText(const BrowserView::Download& download)
{
    // For the path /d/a.zip with the reason "No space", this gives "a.zip cannot be saved: No
    // space".
    return QStringLiteral("%1 cannot be saved: %2")
        .arg(QFileInfo(download.path).fileName(), download.reason);
}

QString DownloadsList::titleText(const BrowserView::Download& download)
{
    const QString name = QFileInfo(download.path).fileName();
    using State = BrowserView::Download::State;
    switch (download.state) {
    case State::Running:
        // With a known total, 512 of 2048 bytes reads "Downloading a.zip: 25%"; without one, 3072
        // bytes reads "3 KB", the division dropping any remainder.
        return download.total > 0
            ? QStringLiteral("Downloading %1: %2%")
                  .arg(name, QString::number(download.received * 100 / download.total))
            : QStringLiteral("Downloading %1: %2 KB")
                  .arg(name, QString::number(download.received / 1024));
    case State::Saving:
        return QStringLiteral("Saving %1").arg(name);
    case State::Finished:
        return QStringLiteral("Saved %1").arg(name);
    case State::Failed:
        return download.unstaged ? unstagedText(download)
                                 : QStringLiteral("Download failed: %1").arg(name);
    case State::Cancelled:
        // Cancelled leaves the switch to the return below, so every state gets a title.
        break;
    }
    return QStringLiteral("Download cancelled: %1").arg(name);
}

bool DownloadsList::eventFilter(QObject* watched, QEvent* event)
{
    auto* label = qobject_cast<QLabel*>(watched);
    // Only name labels get this filter, and each keeps its whole name in fullName.
    if (label && event->type() == QEvent::Resize) {
        const QString name = label->property("fullName").toString();
        label->setText(label->fontMetrics().elidedText(name, Qt::ElideMiddle, label->width()));
    }
    // The event is never consumed, so the label still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

// The ids of rows whose last report was Running or Saving, in the hash's order, which is not the
// order of the rows.
QList<quint32> DownloadsList::running() const
{
    QList<quint32> ids;
    for (auto it = m_downloads.cbegin(); it != m_downloads.cend(); ++it) {
        if (it->running)
            ids << it.key();
    }
    return ids;
}
