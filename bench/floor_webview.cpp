// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
// The floor for pages: a bare QWebEngineView with the engine's defaults, showing one address.
// Reads commands on stdin: "go ADDRESS" prints the monotonic time in ns, then goes there.
#include <QApplication>
#include <QSocketNotifier>
#include <QTextStream>
#include <QWebEngineView>
#include <cstdio>
#include <ctime>
#include <unistd.h>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    QWebEngineView view;
    view.resize(433, 433);
    QObject::connect(&view, &QWebEngineView::loadFinished, &view, [](bool ok) {
        std::printf("loaded %d\n", ok ? 1 : 0);
        std::fflush(stdout);
    });
    view.setUrl(QUrl(QString::fromLocal8Bit(argv[1])));
    view.show();
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &view, [&] {
        char line[4096];
        const ssize_t n = ::read(STDIN_FILENO, line, sizeof line - 1);
        if (n <= 0) {
            QCoreApplication::quit();
            return;
        }
        line[n] = 0;
        const QByteArray command = QByteArray(line).trimmed();
        if (command.startsWith("go ")) {
            timespec now {};
            clock_gettime(CLOCK_MONOTONIC, &now);
            std::printf("sent %lld\n", now.tv_sec * 1000000000LL + now.tv_nsec);
            std::fflush(stdout);
            view.setUrl(QUrl(QString::fromUtf8(command.mid(3))));
        }
    });
    return app.exec();
}
