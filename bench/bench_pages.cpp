// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
// Pages in the program beside their floors, in interleaved rounds: sign-in to the title page
// painted, a menu key to its request at the league, and the memory of the whole process tree with
// the title page shown, against a bare QtWebEngine view and chromium --app. With --accessibility:
// the same program with a screen reader on at start beside it off, and the reading cursor's keys.
#include "DemoLeague.h"
#include "base/BrowserView.h"
#include "base/Forms.h"
#include "base/PageAddresses.h"
#include "base/ScreenReader.h"
#include "base/Sites.h"
#include "shell/Application.h"
#include "shell/frmMain.h"
#include "signin/frmLogin.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaMethod>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <unistd.h>
#include <unordered_set>
#include <vector>

namespace {
// Reads the monotonic clock in nanoseconds. Every moment in this file comes from it, including
// those the child prints and the parent compares with league arrivals. CLOCK_MONOTONIC is shared
// by all processes on the machine, so values from both sides can be subtracted.
qint64 nowNs()
{
    timespec t {};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

// Nanoseconds to milliseconds; for example 1500000 ns gives 1.5.
double ms(qint64 ns)
{
    return ns / 1e6;
}

// Connects a signal of an object the program made to a slot here, without linking the engine.
bool connectByName(QObject* sender, const char* signal, QObject* receiver, const char* slot)
{
    const QMetaObject* from = sender->metaObject();
    const QMetaObject* to = receiver->metaObject();
    // Normalizing lets a spelling such as "loadFinished( bool )" match. A missing signal or slot
    // gives index -1, so connect is not attempted and false is returned.
    const int s = from->indexOfSignal(QMetaObject::normalizedSignature(signal).constData());
    const int r = to->indexOfSlot(QMetaObject::normalizedSignature(slot).constData());
    return s >= 0 && r >= 0 && QObject::connect(sender, from->method(s), receiver, to->method(r));
}

// Returns the first direct child whose class inherits QWebEnginePage, matched by class name so no
// engine type is needed here. Deeper descendants are not searched, and the result is null when no
// child matches.
QObject* pageOf(QWidget* view)
{
    const auto children = view->children();
    for (QObject* child : children) {
        if (child->inherits("QWebEnginePage"))
            return child;
    }
    return nullptr;
}

// Watches one view: loads ending, and frames reaching the screen.
class PaintWatch : public QObject
{
    Q_OBJECT

public:
    // Zero means not yet. loadedAt is set by loaded(), lastFrameAt by every frame, and paintedAt
    // by the first frame after a load.
    qint64 loadedAt = 0;
    qint64 lastFrameAt = 0;
    qint64 paintedAt = 0;
    // The focus proxy already hooked to frames; while it is set, attachProxy does nothing, so
    // afterRendering is connected once.
    QPointer<QObject> proxy;

    // Connects the page's load end, then tries the frame source. If the view has no focus proxy
    // yet, waitPainted retries attachProxy on each poll until one appears.
    void attach(QWidget* view)
    {
        if (!pageOf(view)
            || !connectByName(pageOf(view), "loadFinished(bool)", this, "loaded(bool)"))
            std::fprintf(stderr, "bench_pages: no page to watch\n");
        attachProxy(view);
    }
    // The frame source is made with the view's first render widget.
    void attachProxy(QWidget* view)
    {
        // Leaves early when a proxy is already hooked or the view has none yet; in the second case
        // a later call tries again.
        if (proxy || !view->focusProxy())
            return;
        proxy = view->focusProxy();
        // The page reaches the window through a Qt Quick scene drawn on this thread.
        if (auto* quick = qobject_cast<QQuickWidget*>(view->focusProxy()))
            connect(quick->quickWindow(), &QQuickWindow::afterRendering, this, &PaintWatch::frame,
                Qt::DirectConnection);
        else
            std::fprintf(stderr, "bench_pages: no frames to watch\n");
    }
    // Clears the moments so the next load is measured from scratch. The proxy and the connections
    // stay, so watching goes on without re-attaching.
    void reset()
    {
        loadedAt = paintedAt = 0;
        lastFrameAt = 0;
    }
    // Painted: the first frame after the load ended, or the frame already shown if none follows
    // within 200 ms.
    qint64 waitPainted(QWidget* view, int timeoutMs)
    {
        // A nested loop polls every 1 ms and quits when paintedAt is set, when the deadline
        // passes, or 200 ms after the load ended. Example: the load ends at 100 ms and the last
        // frame was at 80 ms with none after; at 300 ms the loop quits and paintedAt becomes
        // max(80, 100) = 100. If no load ended before the deadline, 0 is returned.
        QEventLoop loop;
        QTimer poll;
        poll.setInterval(1);
        const qint64 deadline = nowNs() + timeoutMs * 1000000LL;
        connect(&poll, &QTimer::timeout, &loop, [&] {
            attachProxy(view);
            if (paintedAt || nowNs() > deadline || (loadedAt && nowNs() - loadedAt > 200000000LL))
                loop.quit();
        });
        poll.start();
        loop.exec();
        if (!paintedAt && loadedAt)
            paintedAt = std::max(lastFrameAt, loadedAt);
        return paintedAt;
    }

public slots:
    // The success flag is ignored. Each load end overwrites loadedAt, so the latest load counts.
    void loaded(bool) { loadedAt = nowNs(); }
    // Connected directly to afterRendering, so it runs as the frame is drawn. The time is recorded
    // for every frame, but paintedAt is set only once per load.
    void frame()
    {
        lastFrameAt = nowNs();
        if (loadedAt && !paintedAt)
            paintedAt = lastFrameAt;
    }
};

// With BENCH_DEBUG: when each step of the first page happened, for finding where its time goes.
class StepTrace : public QObject
{
    Q_OBJECT

public:
    // Moments in the order they were noted, each with a label; print shows them relative to a
    // chosen reference time.
    std::vector<std::pair<qint64, QByteArray>> steps;
    void note(const QByteArray& what) { steps.emplace_back(nowNs(), what); }
    void attach(QWidget* view)
    {
        QObject* page = pageOf(view);
        if (!page)
            return;
        connectByName(page, "loadStarted()", this, "started()");
        connectByName(page, "loadProgress(int)", this, "progress(int)");
        connectByName(page, "urlChanged(QUrl)", this, "url(QUrl)");
        connectByName(page, "renderProcessPidChanged(qint64)", this, "pid(qint64)");
        connectByName(page, "loadFinished(bool)", this, "finished(bool)");
    }
    // Each step is printed as a signed offset; for example, a step 12.34 ms after tickAt prints as
    // "   +12.3 ms".
    void print(qint64 tickAt) const
    {
        for (const auto& [at, what] : steps)
            std::fprintf(stderr, "  %+8.1f ms %s\n", ms(at - tickAt), what.constData());
    }
    // Notes Show, Expose and UpdateRequest with the receiver's class and the numeric event type.
    // It returns false so the event still reaches its target.
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show || e->type() == QEvent::Expose
            || e->type() == QEvent::UpdateRequest)
            note(QByteArray(o->metaObject()->className()) + " event "
                + QByteArray::number(e->type()));
        return false;
    }

public slots:
    void started() { note("loadStarted"); }
    void progress(int p) { note("loadProgress " + QByteArray::number(p)); }
    void url(const QUrl& u) { note("urlChanged " + u.toEncoded()); }
    void pid(qint64 p) { note("renderProcessPid " + QByteArray::number(p)); }
    void finished(bool ok)
    {
        // The renderer's process id is read from the sending page's property at the moment the
        // load ends.
        note("loadFinished " + QByteArray::number(ok) + " renderer "
            + QByteArray::number(sender()->property("renderProcessPid").toLongLong()));
    }
};

// A dynamic property set on the main form once the watch is attached. The 2 ms drive timer checks
// it so that it attaches only once.
bool pageWatched(frmMain* main)
{
    return main->property("benchWatched").toBool();
}

// The program itself, started and signed in as a user would, in this process.
int program(int argc, char** argv)
{
    // argv[1] is --program, and argv[2] to argv[7] are the six site addresses. Anything shorter
    // exits with 2.
    if (argc < 8)
        return 2;
    Application::quietLogging();
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("rungsmith"));
    // As the program follows the screen reader's switch: the reading cursor asks it.
    ScreenReader::watch();
    Sites::setCurrent(Sites { QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
        QString::fromLocal8Bit(argv[4]), QString::fromLocal8Bit(argv[5]),
        QString::fromLocal8Bit(argv[6]), QString::fromLocal8Bit(argv[7]) });
    // An optional argv[8] of --save ticks Save Info in the dialog.
    const bool save = argc > 8 && std::strcmp(argv[8], "--save") == 0;

    // okAt is when OK is clicked, verdictAt is when the click handler returns, and tickAt is the
    // first timer event delivered to Timer2.
    qint64 okAt = 0, verdictAt = 0, tickAt = 0;
    PaintWatch watch;
    const bool debug = qEnvironmentVariableIsSet("BENCH_DEBUG");
    StepTrace trace;
    // A QPointer, so it reads null if the form is destroyed while the program runs its own modal
    // loops.
    QPointer<frmMain> main = Forms::instance<frmMain>();
    // Every 2 ms this timer fills in the dialog and attaches the watch. It runs inside whatever
    // event loop is current, including the dialog's modal loop during Forms::get.
    QTimer drive;
    drive.setInterval(2);
    // The longest the dialog went without handling its events between the verdict and the tick.
    qint64 lastBeat = 0, longestPause = 0;
    QObject::connect(&drive, &QTimer::timeout, &app, [&] {
        // Between verdict and tick, the gap since the previous beat is the time the event loop was
        // held up. Example: beats at 10 ms and 45 ms give a pause of 35 ms.
        if (verdictAt && !tickAt && lastBeat)
            longestPause = std::max(longestPause, nowNs() - lastBeat);
        frmLogin* d = Forms::existing<frmLogin>();
        // Fills in and clicks only once, guarded by okAt. It also waits until the dialog is the
        // active modal widget, so the click lands in a running dialog.
        if (!okAt && d && d->isVisible() && QApplication::activeModalWidget() == d) {
            d->txtName->setText(QStringLiteral("alice"));
            d->txtPass->setText(QStringLiteral("wonderland"));
            d->txtLadder->setText(QStringLiteral("demo"));
            d->chkSave->setChecked(save);
            // The tick's own event, before its handler runs.
            struct TickFilter : QObject
            {
                qint64* at;
                bool eventFilter(QObject*, QEvent* e) override
                {
                    // Only the first timer event is recorded, because later ones find *at already
                    // set.
                    if (e->type() == QEvent::Timer && !*at)
                        *at = nowNs();
                    return false;
                }
            };
            auto* filter = new TickFilter;
            filter->at = &tickAt;
            // Parented to the dialog, so the filter is deleted together with it.
            filter->setParent(d);
            d->Timer2->installEventFilter(filter);
            okAt = nowNs();
            // click() runs the OK handler synchronously, so verdictAt measures the handler's whole
            // run.
            d->cmdOK->click();
            verdictAt = nowNs();
        }
        // The view appears during the wait; watch it from its first page on.
        if (main && main->hasBrowser() && !pageWatched(main)) {
            watch.attach(main->findChild<QWidget*>(QStringLiteral("browser")));
            if (debug)
                trace.attach(main->findChild<QWidget*>(QStringLiteral("browser")));
            main->setProperty("benchWatched", true);
        }
        // Updated at the end of every beat; the next beat measures its pause from here.
        lastBeat = nowNs();
    });
    drive.start();
    // Start-up as the program's own: load, with the login dialog inside, then show.
    if (!Forms::get<frmMain>())
        return 3;
    if (debug) {
        QObject* page = pageOf(main->findChild<QWidget*>(QStringLiteral("browser")));
        trace.note("dialog returned; renderer "
            + QByteArray::number(page ? page->property("renderProcessPid").toLongLong() : -1));
    }
    if (debug) {
        main->installEventFilter(&trace);
        if (auto* quick = qobject_cast<QQuickWidget*>(
                main->findChild<QWidget*>(QStringLiteral("browser"))->focusProxy()))
            QObject::connect(
                quick->quickWindow(), &QQuickWindow::afterRendering, &trace,
                [&trace] { trace.note("frame"); }, Qt::DirectConnection);
    }
    main->show();
    trace.note("main shown");
    if (debug && main->windowHandle())
        main->windowHandle()->installEventFilter(&trace);
    if (!main->hasBrowser())
        return 3;
    QWidget* view = main->findChild<QWidget*>(QStringLiteral("browser"));
    // Covers the case where the drive timer never saw the browser before start-up returned.
    if (!main->property("benchWatched").toBool())
        watch.attach(view);
    // Loads before the tick are the blank page of the warm-up.
    if (watch.loadedAt && watch.loadedAt < tickAt)
        watch.reset();
    // Marks the end of start-up. In debug output it divides tick to painted into tick to shown,
    // shown to loaded, and loaded to painted.
    const qint64 shownAt = nowNs();
    // Waits at most 60 s. If no load ended, painted is 0 and the figures printed below are
    // negative.
    const qint64 painted = watch.waitPainted(view, 60000);
    if (qEnvironmentVariableIsSet("BENCH_DEBUG"))
        std::fprintf(stderr, "tick->shown %.1f shown->loaded %.1f loaded->painted %.1f\n",
            ms(shownAt - tickAt), ms(watch.loadedAt - shownAt), ms(painted - watch.loadedAt));
    if (debug) {
        trace.print(tickAt);
        std::fprintf(stderr, "tick at %.6f s\n", tickAt / 1e9);
        QFile maps(QStringLiteral("/proc/self/maps"));
        maps.open(QIODevice::ReadOnly);
        const QByteArray all = maps.readAll();
        for (const char* lib : { "libLLVM", "swrast_dri", "libGLX_mesa", "libEGL_mesa" })
            std::fprintf(stderr, "%s %s\n", lib, all.contains(lib) ? "mapped" : "not mapped");
        std::fprintf(stderr, "QT_QUICK_BACKEND=%s\n", qgetenv("QT_QUICK_BACKEND").constData());
    }
    // Stopping here ends both the dialog driving and the sampling of pauses.
    drive.stop();

    // Whether the engine was started with the tree of a page for screen readers.
    std::printf("tree %d\n",
        qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").contains("--force-renderer-accessibility") ? 1 : 0);
    // Fields in order: OK to painted, tick to painted, OK to verdict, longest pause, all in ms,
    // then tickAt in raw nanoseconds. The parent reads them by index, e.g. "first 2480.0 480.0
    // 30.2 12.0 123456789".
    std::printf("first %.1f %.1f %.1f %.1f %lld\n", ms(painted - okAt), ms(painted - tickAt),
        ms(verdictAt - okAt), ms(longestPause), tickAt);
    // Marks the end of the first showing. The parent waits for this line before settling and
    // measuring memory.
    std::printf("ready\n");
    std::fflush(stdout);

    // The same page again, in the engine that is now running; asked for once the memory of the
    // first showing has been taken.
    const auto renderAgain = [&](const QString& address, const char* label) {
        std::vector<double> renders;
        for (int i = 0; i < 3; ++i) {
            watch.reset();
            main->browser()->Navigate(QStringLiteral("about:blank"));
            watch.waitPainted(view, 20000);
            watch.reset();
            // Cleared so that the debug trace printed below covers only this navigation.
            trace.steps.clear();
            const qint64 start = nowNs();
            main->browser()->Navigate(address);
            renders.push_back(ms(watch.waitPainted(view, 20000) - start));
            if (debug) {
                std::fprintf(stderr, "again at %.6f s:\n", start / 1e9);
                trace.print(start);
            }
        }
        std::sort(renders.begin(), renders.end());
        std::printf("%s %.1f\n", label, renders[1]);
        std::fflush(stdout);
    };

    // The Hall of Fame loaded, then T, the reading cursor's key for the next table: the load's
    // time, and the key's until the page is painted with the focus ring on the table's first
    // row (0 when nothing was painted within 2 s: the key was left to the page, as with no
    // screen reader).
    const auto cursorAfterLoad = [&] {
        // Each of the three runs loads the page, waits for frames to stop, sends T and then Down,
        // and prints one "cursor" line.
        const QString hallUrl = Sites::current().MainSite + QStringLiteral("/demo/hall.php?l=demo");
        for (int i = 0; i < 3; ++i) {
            watch.reset();
            main->browser()->Navigate(QStringLiteral("about:blank"));
            watch.waitPainted(view, 20000);
            watch.reset();
            const qint64 start = nowNs();
            main->browser()->Navigate(hallUrl);
            const qint64 loaded = watch.waitPainted(view, 20000);
            // Frames still coming from the load end before the key.
            QEventLoop quiet;
            QTimer settle;
            settle.setInterval(1);
            QObject::connect(&settle, &QTimer::timeout, &quiet, [&] {
                // Quiet means 150 ms with no new frame, counted from the later of the last frame
                // and the moment the page was painted.
                if (nowNs() - std::max(watch.lastFrameAt, loaded) > 150000000LL)
                    quiet.quit();
            });
            settle.start();
            quiet.exec();
            // The key events go straight to the view's focus proxy, where the engine receives
            // keyboard input, rather than through the window.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_T, Qt::NoModifier, QStringLiteral("t"));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_T, Qt::NoModifier, QStringLiteral("t"));
            const qint64 keyAt = nowNs();
            qint64 downAt = 0;
            QCoreApplication::sendEvent(view->focusProxy(), &press);
            QCoreApplication::sendEvent(view->focusProxy(), &release);
            QEventLoop loop;
            QTimer poll;
            poll.setInterval(1);
            QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
                // For T, downAt is still 0, so the wait counts from keyAt. For Down it counts from
                // downAt. The loop quits on the first frame after that moment, or after 2 s.
                const qint64 since = std::max(keyAt, downAt);
                if (watch.lastFrameAt > since || nowNs() - since > 2000000000LL)
                    loop.quit();
            });
            poll.start();
            loop.exec();
            // 0 means no frame followed the key within 2 s. The parent counts these when no screen
            // reader is on.
            const qint64 moved = watch.lastFrameAt > keyAt ? watch.lastFrameAt : 0;
            // Down then, to the table's next row: a key once the script is in the page.
            settle.start();
            quiet.exec();
            QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
            downAt = nowNs();
            QCoreApplication::sendEvent(view->focusProxy(), &down);
            // The poll timer is still running from the first key, so this loop quits by the same
            // rule, now measured from downAt.
            loop.exec();
            const qint64 next = watch.lastFrameAt > downAt ? watch.lastFrameAt : 0;
            std::printf("cursor %.1f %.1f %.1f\n", ms(loaded - start),
                moved ? ms(moved - keyAt) : 0.0, next ? ms(next - downAt) : 0.0);
            std::fflush(stdout);
        }
    };

    // Commands from the parent arrive on stdin. The parent waits for each answer before writing
    // the next command, so one read holds one command.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char line[256];
        const ssize_t n = ::read(STDIN_FILENO, line, sizeof line - 1);
        // End of input or a read error means the parent has gone. _exit ends the process without
        // running destructors or shutting the engine down.
        if (n <= 0) {
            std::fflush(stdout);
            ::_exit(0);
        }
        // The read is capped at 255 bytes, so the terminator always fits.
        line[n] = 0;
        // Commands are matched by prefix, so the trailing newline does not matter.
        if (std::strncmp(line, "render", 6) == 0)
            renderAgain(TitlePageUrl(QStringLiteral("demo")), "render");
        // The longest page: the Hall of Fame's 300 players.
        if (std::strncmp(line, "hall", 4) == 0)
            renderAgain(
                Sites::current().MainSite + QStringLiteral("/demo/hall.php?l=demo"), "hall");
        if (std::strncmp(line, "cursor", 6) == 0)
            cursorAfterLoad();
        if (std::strncmp(line, "menu", 4) == 0) {
            // The time is printed before the menu action is triggered. The parent then looks for
            // the hall request at the league after this moment.
            std::printf("sent %lld\n", nowNs());
            std::fflush(stdout);
            main->menuEntry(QStringLiteral("hof"))->trigger();
        }
    });
    return app.exec();
}

struct Spread
{
    double median = 0, low = 0, high = 0;
    int n = 0;
};
// Takes the vector by value and sorts the copy. For an even count the median is the upper middle;
// for example, 4 values give v[2]. An empty input gives zeros with n = 0.
Spread spread(std::vector<double> v)
{
    if (v.empty())
        return {};
    std::sort(v.begin(), v.end());
    return { v[v.size() / 2], v.front(), v.back(), int(v.size()) };
}

// Every process whose parent chain leads to root, root included.
std::vector<pid_t> tree(pid_t root)
{
    std::vector<std::pair<pid_t, pid_t>> parents;
    // Lists /proc; names that do not parse as numbers are not processes and are skipped.
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& e : entries) {
        bool ok = false;
        const pid_t pid = e.toInt(&ok);
        if (!ok)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        // The name may hold spaces; the fields after its closing parenthesis do not.
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1)
            parents.push_back({ pid, pid_t(fields[1].toInt()) });
    }
    // A breadth-first walk over the snapshot. found grows while it is scanned, so an index is used
    // instead of iterators that push_back could invalidate.
    std::vector<pid_t> found { root };
    for (std::size_t i = 0; i < found.size(); ++i) {
        for (const auto& [pid, parent] : parents) {
            if (parent == found[i])
                found.push_back(pid);
        }
    }
    return found;
}

// Distinct physical pages mapped by the whole tree, in MB: a page shared by several of its
// processes counts once, and pages of other programs do not move the figure.
double treeMb(pid_t root)
{
    // Physical frame numbers, so a frame mapped by several processes or ranges counts once.
    std::unordered_set<quint64> frames;
    for (const pid_t pid : tree(root)) {
        QFile smaps(QStringLiteral("/proc/%1/smaps").arg(pid));
        // Opened as a raw descriptor so that pread can fetch entries at any offset.
        const int pagemap
            = ::open(qPrintable(QStringLiteral("/proc/%1/pagemap").arg(pid)), O_RDONLY);
        // A process that has exited, or whose files cannot be opened, is skipped. The descriptor
        // is closed if only smaps failed.
        if (!smaps.open(QIODevice::ReadOnly) || pagemap < 0) {
            if (pagemap >= 0)
                ::close(pagemap);
            continue;
        }
        quint64 start = 0, end = 0;
        // A file of /proc has no size, so read until a read gives nothing.
        for (QByteArray line; !(line = smaps.readLine()).isEmpty();) {
            // A range header such as "7f00-7f80 r-xp ..." sets the current range. The Rss line
            // that follows decides whether the range is read.
            if (std::sscanf(line.constData(), "%llx-%llx ", &start, &end) == 2)
                continue;
            // Only ranges with resident pages are read: the engine reserves many gigabytes.
            if (!line.startsWith("Rss:")
                || line.mid(4).trimmed().split(' ').value(0).toLongLong() == 0)
                continue;
            // One 8-byte pagemap entry per 4096-byte page. Example: range 0x1000-0x5000 gives 4
            // entries read from byte offset 0x1000/4096*8 = 8.
            std::vector<quint64> entries((end - start) / 4096);
            const ssize_t got
                = ::pread(pagemap, entries.data(), entries.size() * 8, off_t(start / 4096 * 8));
            for (ssize_t i = 0; i < got / 8; ++i) {
                // Bit 63 marks a present page, and the low 55 bits hold its frame number.
                if (entries[i] >> 63)
                    frames.insert(entries[i] & ((1ULL << 55) - 1));
            }
        }
        ::close(pagemap);
    }
    // Example: 25600 distinct frames times 4096 bytes, over 1048576, is 100.0 MB.
    return frames.size() * 4096.0 / (1 << 20);
}

void killTree(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    // The whole tree is gathered before the first kill. Once the root dies, its children are
    // reparented and can no longer be traced back to it.
    for (const pid_t pid : tree(pid_t(process.processId())))
        ::kill(pid, SIGKILL);
    process.waitForFinished(10000);
}

void wait(int msecs)
{
    // A nested loop, so QProcess output and other events keep being handled during the wait.
    QEventLoop loop;
    QTimer::singleShot(msecs, &loop, &QEventLoop::quit);
    loop.exec();
}

// A line beginning with prefix from the process, waiting at most timeoutMs.
std::optional<QByteArray> lineFrom(QProcess& p, const char* prefix, int timeoutMs)
{
    const qint64 deadline = nowNs() + timeoutMs * 1000000LL;
    while (nowNs() < deadline) {
        while (p.canReadLine()) {
            const QByteArray line = p.readLine().trimmed();
            if (line.startsWith(prefix))
                return line;
        }
        if (p.state() == QProcess::NotRunning)
            return std::nullopt;
        p.waitForReadyRead(200);
    }
    return std::nullopt;
}

struct League
{
    league::DemoLeague league;
    // Guards seen. The observer appends to it, while arrival and the debug dump in main read it or
    // clear it.
    mutable std::mutex mutex;
    std::vector<std::pair<std::string, qint64>> seen;

    bool start()
    {
        // Records each request's target and its arrival time on the shared monotonic clock.
        league.setRequestObserver([this](const league::Request& r) {
            const std::lock_guard<std::mutex> lock(mutex);
            seen.emplace_back(r.target, nowNs());
        });
        return league.start();
    }
    QString site(league::Role r) const { return QString::fromStdString(league.site(r)); }
    // When the target first arrived after the given moment, waiting at most timeoutMs.
    qint64 arrival(const std::string& target, qint64 after, int timeoutMs) const
    {
        // Rescans every request seen so far and returns the first matching one at or after the
        // given moment. Between scans it handles events for up to 1 ms. It returns 0 on timeout,
        // which callers treat as no arrival.
        const qint64 deadline = nowNs() + timeoutMs * 1000000LL;
        while (nowNs() < deadline) {
            {
                const std::lock_guard<std::mutex> lock(mutex);
                for (const auto& [t, at] : seen) {
                    if (t == target && at >= after)
                        return at;
                }
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        }
        return 0;
    }
};

const char* judged(bool met)
{
    return met ? "met" : "missed";
}

// The program with a screen reader on at start beside the same program without one, in
// interleaved pairs: the cost of the engine's page tree in time and memory.
int accessibilityCost(const QString& self, const QStringList& programArgs, int pairs)
{
    // Three seconds after "ready" before memory is measured, the same settle time as in main.
    const int settleMs = 3000;
    // Index 0 holds runs with the screen reader off and index 1 with it on. Round 0 is a warm-up,
    // so each vector gets one value per pair.
    std::vector<double> mb[2], first[2], render[2], hall[2];
    std::vector<double> mbRatio, firstRatio, renderRatio, hallRatio;
    std::vector<double> cursorLoad, cursorFirst, cursorNext;
    int movedWithout = 0, triedWithout = 0;
    for (int round = 0; round <= pairs; ++round) {
        // got[reader] holds memory, tick to painted, render again, and the Hall of Fame, in that
        // order. A value of 0 means no answer.
        double got[2][4] = {};
        for (int k = 0; k < 2; ++k) {
            // The first of each pair alternates: round 0 starts with the reader off, round 1 with
            // it on, and so on.
            const int reader = (round + k) % 2;
            QProcess p;
            p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            // What a screen reader's bus says, without one: the program decides the same way.
            env.remove(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"));
            if (reader)
                env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
            p.setProcessEnvironment(env);
            p.start(self, programArgs);
            const auto treeLine = lineFrom(p, "tree", 120000);
            const auto firstLine = lineFrom(p, "first", 120000);
            if (!treeLine || !firstLine || !lineFrom(p, "ready", 60000)) {
                std::fprintf(stderr, "bench_pages: the program did not show the title page\n");
                killTree(p);
                return 1;
            }
            // The child's "tree 0" or "tree 1" must agree with the variable set here, otherwise
            // the comparison would be meaningless.
            if (treeLine->endsWith('1') != bool(reader)) {
                std::fprintf(stderr, "bench_pages: the page tree was %s against the setting\n",
                    reader ? "off" : "on");
                killTree(p);
                return 1;
            }
            wait(settleMs);
            got[reader][0] = treeMb(pid_t(p.processId()));
            // Field 2 of the "first" line is the time from tick to painted.
            got[reader][1] = firstLine->split(' ').value(2).toDouble();
            p.write("render\n");
            const auto again = lineFrom(p, "render", 60000);
            p.write("hall\n");
            const auto longest = lineFrom(p, "hall", 60000);
            got[reader][2] = again ? again->split(' ').value(1).toDouble() : 0;
            got[reader][3] = longest ? longest->split(' ').value(1).toDouble() : 0;
            // The reading cursor's first key after each load, and the next: their time with a
            // screen reader, and none without one.
            p.write("cursor\n");
            std::vector<double> loads, keys, nexts;
            // Up to three "cursor" lines, one for each run in the child; stops early if one does
            // not come.
            for (int i = 0; i < 3; ++i) {
                const auto cursor = lineFrom(p, "cursor", 60000);
                if (!cursor)
                    break;
                loads.push_back(cursor->split(' ').value(1).toDouble());
                keys.push_back(cursor->split(' ').value(2).toDouble());
                nexts.push_back(cursor->split(' ').value(3).toDouble());
            }
            // With the reader on, each pair adds the median of its three runs for load, T and
            // Down.
            if (round > 0 && reader) {
                cursorLoad.push_back(spread(loads).median);
                cursorFirst.push_back(spread(keys).median);
                cursorNext.push_back(spread(nexts).median);
            }
            if (round > 0 && !reader) {
                const auto moved = [](double k) {
                    return k > 0;
                };
                // Down scrolls a page of its own; T does nothing there.
                movedWithout += int(std::count_if(keys.begin(), keys.end(), moved));
                triedWithout += int(keys.size());
            }
            killTree(p);
        }
        if (round == 0)
            continue; // the warm-up
        for (int reader = 0; reader < 2; ++reader) {
            mb[reader].push_back(got[reader][0]);
            first[reader].push_back(got[reader][1]);
            render[reader].push_back(got[reader][2]);
            hall[reader].push_back(got[reader][3]);
        }
        // Example: 330 MB on against 300 MB off gives a ratio of 1.10. Memory and first-page
        // ratios are added each pair; render and hall ratios only when both sides answered.
        mbRatio.push_back(got[1][0] / got[0][0]);
        firstRatio.push_back(got[1][1] / got[0][1]);
        if (got[0][2] > 0 && got[1][2] > 0)
            renderRatio.push_back(got[1][2] / got[0][2]);
        if (got[0][3] > 0 && got[1][3] > 0)
            hallRatio.push_back(got[1][3] / got[0][3]);
    }
    const auto line = [](const char* what, const std::vector<double>& on,
                          const std::vector<double>& off, const std::vector<double>& ratio,
                          const char* unit) {
        const Spread a = spread(on), b = spread(off), r = spread(ratio);
        std::printf("%s: screen reader on %.1f %s (%.1f-%.1f); off %.1f %s (%.1f-%.1f); ratio "
                    "%.2f (%.2f-%.2f over %d pairs)\n",
            what, a.median, unit, a.low, a.high, b.median, unit, b.low, b.high, r.median, r.low,
            r.high, r.n);
    };
    line("page tree, memory with the title page shown", mb[1], mb[0], mbRatio, "MB");
    line("page tree, Timer2 tick -> title page painted", first[1], first[0], firstRatio, "ms");
    line("page tree, title page again in the running engine", render[1], render[0], renderRatio,
        "ms");
    line("page tree, Hall of Fame (300 players) in the running engine", hall[1], hall[0], hallRatio,
        "ms");
    // Nothing of the cursor is in a page until its first key: the load is the page tree's.
    const Spread load = spread(cursorLoad), firstKey = spread(cursorFirst),
                 nextKey = spread(cursorNext);
    std::printf("reading cursor, Hall of Fame (300 players), screen reader on: load %.1f ms "
                "(%.1f-%.1f); first key (T, the script put in the page) to its frame %.1f ms "
                "(%.1f-%.1f); next key (Down) %.1f ms (%.1f-%.1f); over %d runs\n",
        load.median, load.low, load.high, firstKey.median, firstKey.low, firstKey.high,
        nextKey.median, nextKey.low, nextKey.high, load.n);
    std::printf("reading cursor, screen reader off: T repainted the page %d times of %d; "
                "goal none: %s\n",
        movedWithout, triedWithout, judged(triedWithout > 0 && movedWithout == 0));
    return 0;
}
} // namespace

#include "bench_pages.moc"

int main(int argc, char** argv)
{
    // The parent re-runs this same executable with --program to get the signed-in program as a
    // child.
    if (argc > 1 && std::strcmp(argv[1], "--program") == 0)
        return program(argc, argv);

    // Prints the tree memory of any given process id, using the same count as the benchmark.
    if (argc > 2 && std::strcmp(argv[1], "--tree-mb") == 0) {
        std::printf("%.1f MB\n", treeMb(pid_t(std::atoi(argv[2]))));
        return 0;
    }
    QCoreApplication app(argc, argv);
    League league;
    if (!league.start())
        return 1;
    // PAIRS sets the number of measured rounds, 9 when unset or not positive; round 0 is added on
    // top as a warm-up.
    const int pairs
        = qEnvironmentVariableIntValue("PAIRS") > 0 ? qEnvironmentVariableIntValue("PAIRS") : 9;
    const QString self = QCoreApplication::applicationFilePath();
    const QString floorView
        = QCoreApplication::applicationDirPath() + QStringLiteral("/floor_webview");
    const QString chromium = qEnvironmentVariableIsSet("BENCH_NO_CHROMIUM")
        ? QString()
        : QStandardPaths::findExecutable(QStringLiteral("chromium"));
    const QString main = league.site(league::Role::Main);
    const QString title = main + QStringLiteral("/demo/fr_title.php?l=demo");
    const QString hall = main + QStringLiteral("/demo/hall.php?l=demo");
    // The roles are passed in the order that program() reads into Sites from argv[2] to argv[7].
    QStringList programArgs { QStringLiteral("--program") };
    for (const league::Role r : { league::Role::Main, league::Role::Cgi, league::Role::Tourney,
             league::Role::Search, league::Role::Maker, league::Role::MakerHelp })
        programArgs << league.site(r);
    if (argc > 1 && std::strcmp(argv[1], "--accessibility") == 0)
        return accessibilityCost(self, programArgs, pairs);
    const int settleMs = 3000;

    std::vector<double> okPainted, tickPainted, render, tickRatio, verdict, pause;
    std::vector<double> oursMb, bareMb, chromeMb, bareRatio, chromeRatio;
    std::vector<double> oursMenu, bareMenu, menuRatio;
    for (int round = 0; round <= pairs; ++round) {
        double ours = 0, bare = 0, chrome = 0, menuOurs = 0, menuBare = 0;
        // Chromium is a third contender only when it is found and BENCH_NO_CHROMIUM is unset.
        const int kinds = chromium.isEmpty() ? 2 : 3;
        for (int k = 0; k < kinds; ++k) {
            // Each round starts with the next contender, so none always goes first.
            const int kind = (round + k) % kinds;
            QProcess p;
            QByteArray firstLine;
            p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            // Made for every contender but passed only to chromium, as a fresh profile. The
            // directory is removed when it leaves scope.
            QTemporaryDir profile;
            if (kind == 0) {
                // Trial engine switches for the program alone, to weigh each choice.
                QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
                if (qEnvironmentVariableIsSet("BENCH_PROGRAM_FLAGS"))
                    env.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"),
                        qEnvironmentVariable("BENCH_PROGRAM_FLAGS"));
                // Trial variables for the program alone, as NAME=VALUE separated by spaces.
                const QStringList trial
                    = qEnvironmentVariable("BENCH_PROGRAM_ENV").split(u' ', Qt::SkipEmptyParts);
                for (const QString& pair : trial)
                    env.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
                p.setProcessEnvironment(env);
                p.start(self, programArgs);
                const auto first = lineFrom(p, "first", 120000);
                if (!first || !lineFrom(p, "ready", 60000)) {
                    std::fprintf(stderr,
                        "bench_pages: the program did not show the title page (%d)\n",
                        p.exitCode());
                    killTree(p);
                    return 1;
                }
                firstLine = *first;
                if (qEnvironmentVariableIsSet("BENCH_DEBUG")) {
                    // Field 5 is the child's tickAt in nanoseconds, which is comparable with
                    // league times because both use the monotonic clock.
                    const qint64 tickAt = first->split(' ').value(5).toLongLong();
                    const qint64 asked = league.arrival("/demo/fr_title.php?l=demo", tickAt, 1000);
                    std::fprintf(stderr,
                        "  title page asked at the league %+.1f ms after the tick\n",
                        asked ? ms(asked - tickAt) : -1.0);
                }
            } else if (kind == 1) {
                p.start(floorView, { title });
                if (!lineFrom(p, "loaded", 120000)) {
                    std::fprintf(stderr, "bench_pages: the bare view did not load the page\n");
                    killTree(p);
                    return 1;
                }
            } else {
                // Chromium prints nothing useful, so success is judged by the league seeing the
                // title page request after this moment.
                const qint64 startedAt = nowNs();
                QStringList args { QStringLiteral("--app=") + title,
                    QStringLiteral("--user-data-dir=") + profile.path(),
                    QStringLiteral("--no-first-run"), QStringLiteral("--window-size=433,433") };
                // Chromium does not start as root with its sandbox on.
                if (::geteuid() == 0)
                    args << QStringLiteral("--no-sandbox");
                p.setProcessChannelMode(QProcess::SeparateChannels);
                p.setStandardErrorFile(QProcess::nullDevice());
                p.start(chromium, args);
                // A chromium that never asks is skipped for this round. Its memory stays 0, so the
                // round adds nothing to the chromium figures.
                if (!league.arrival("/demo/fr_title.php?l=demo", startedAt, 120000)) {
                    std::fprintf(stderr, "bench_pages: chromium did not ask for the page\n");
                    killTree(p);
                    continue;
                }
            }
            wait(settleMs);
            const double mb = treeMb(pid_t(p.processId()));
            (kind == 0 ? ours : kind == 1 ? bare : chrome) = mb;
            if (kind == 0) {
                p.write("render\n");
                const auto again = lineFrom(p, "render", 60000);
                if (qEnvironmentVariableIsSet("BENCH_DEBUG")) {
                    // Locked because the league's observer may append while the list is printed
                    // and cleared.
                    const std::lock_guard<std::mutex> lock(league.mutex);
                    for (const auto& [target, at] : league.seen)
                        std::fprintf(stderr, "  league: %s at %.6f s\n", target.c_str(), at / 1e9);
                    league.seen.clear();
                }
                const QList<QByteArray> f = firstLine.split(' ');
                // After the warm-up, and only when "render" answered, so the vectors stay aligned
                // by index.
                if (round > 0 && again) {
                    okPainted.push_back(f.value(1).toDouble());
                    tickPainted.push_back(f.value(2).toDouble());
                    verdict.push_back(f.value(3).toDouble());
                    pause.push_back(f.value(4).toDouble());
                    render.push_back(again->split(' ').value(1).toDouble());
                    // Example: 480 ms from tick to painted against 400 ms in the running engine
                    // gives 1.2.
                    tickRatio.push_back(tickPainted.back() / render.back());
                }
            }
            if (kind < 2) {
                // Both contenders answer with a "sent" time. The program triggers its menu entry
                // and the bare view is told to go to the hall address, so both are timed to the
                // same request.
                p.write(kind == 0 ? "menu\n" : qPrintable(QStringLiteral("go %1\n").arg(hall)));
                const auto sent = lineFrom(p, "sent", 20000);
                // mid(5) skips "sent " to reach the nanosecond time.
                const qint64 at = sent ? sent->mid(5).toLongLong() : 0;
                const qint64 arrived = at ? league.arrival("/demo/hall.php?l=demo", at, 20000) : 0;
                (kind == 0 ? menuOurs : menuBare) = arrived ? ms(arrived - at) : 0;
            }
            killTree(p);
        }
        if (round == 0)
            continue; // the warm-up
        oursMb.push_back(ours);
        bareMb.push_back(bare);
        // Added every round; a bare memory of 0 would make this ratio infinite.
        bareRatio.push_back(ours / bare);
        if (chrome > 0) {
            chromeMb.push_back(chrome);
            chromeRatio.push_back(ours / chrome);
        }
        // Menu figures are kept only when both contenders reached the league.
        if (menuOurs > 0 && menuBare > 0) {
            oursMenu.push_back(menuOurs);
            bareMenu.push_back(menuBare);
            menuRatio.push_back(menuOurs / menuBare);
        }
    }

    const auto line = [](const char* what, const Spread& a, const char* unit, const char* floor,
                          const Spread& b, const Spread& r, const char* goal, bool met) {
        std::printf("%s: %.1f %s (%.1f-%.1f); %s %.1f %s (%.1f-%.1f); ratio %.2f (%.2f-%.2f over "
                    "%d pairs); goal %s: %s\n",
            what, a.median, unit, a.low, a.high, floor, b.median, unit, b.low, b.high, r.median,
            r.low, r.high, r.n, goal, judged(met));
    };
    const Spread okP = spread(okPainted), tickP = spread(tickPainted), rend = spread(render);
    std::printf("OK -> verdict (real program, Save Info off): %.1f ms (%.1f-%.1f)\n",
        spread(verdict).median, spread(verdict).low, spread(verdict).high);
    std::printf("longest pause of the login dialog between verdict and tick, while the engine "
                "starts: %.1f ms (%.1f-%.1f)\n",
        spread(pause).median, spread(pause).low, spread(pause).high);
    // What Timer2 really waited, from OK, beside the 2000 ms it is set to.
    std::vector<double> waited;
    // OK to painted minus tick to painted is the wait from OK to the tick. Example: 2480 - 480 =
    // 2000 ms.
    for (std::size_t i = 0; i < okPainted.size() && i < tickPainted.size(); ++i)
        waited.push_back(okPainted[i] - tickPainted[i]);
    const Spread wait = spread(waited);
    std::printf("OK -> title page painted: %.1f ms (%.1f-%.1f), of it OK -> Timer2 tick %.1f ms "
                "(%.1f-%.1f), set to 2000\n",
        okP.median, okP.low, okP.high, wait.median, wait.low, wait.high);
    // Each goal is judged on the median ratio; for example, a median of 1.25 against "at most 1.3"
    // is met.
    line("Timer2 tick -> title page painted", tickP, "ms", "same page in the running engine", rend,
        spread(tickRatio), "at most 1.3", spread(tickRatio).median <= 1.3);
    line("memory, title page shown (distinct physical pages of the tree)", spread(oursMb), "MB",
        "bare QtWebEngine view", spread(bareMb), spread(bareRatio), "at most 0.95",
        spread(bareRatio).median <= 0.95);
    if (!chromeMb.empty())
        line("memory against chromium --app", spread(oursMb), "MB", "chromium --app",
            spread(chromeMb), spread(chromeRatio), "at most 0.6",
            spread(chromeRatio).median <= 0.6);
    else
        std::printf("memory against chromium --app: chromium is not installed; goal at most 0.6: "
                    "not measured\n");
    line("menu key -> request at the league", spread(oursMenu), "ms", "bare view", spread(bareMenu),
        spread(menuRatio), "about 1.0 (at most 1.2)", spread(menuRatio).median <= 1.2);
    return 0;
}
