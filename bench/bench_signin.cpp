// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
// The sign-in's own costs beside curl fetching the same addresses from the demo league.
#include "DemoLeague.h"
#include "ladder/PageAddresses.h"
#include "ladder/Sites.h"
#include "shell/Forms.h"
#include "signin/Module2.h"
#include "signin/frmLogin.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double timeMs(const std::function<void()>& work, int runs)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    return median(times);
}

// curl's own total time for one fetch, leaving out its process start.
double curlMs(const QString& address, int runs)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QProcess curl;
        curl.start(
            QStringLiteral("curl"), { "-s", "-o", "/dev/null", "-w", "%{time_total}", address });
        curl.waitForFinished(-1);
        times.push_back(curl.readAllStandardOutput().toDouble() * 1000);
    }
    return median(times);
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    league::DemoLeague league;
    if (!league.start())
        return 1;
    const auto site = [&](league::Role r) {
        return QString::fromStdString(league.site(r));
    };
    Sites::setCurrent(
        Sites { site(league::Role::Main), site(league::Role::Cgi), site(league::Role::Tourney),
            site(league::Role::Search), site(league::Role::Maker), site(league::Role::MakerHelp) });
    const QString address
        = LoginUrl(QStringLiteral("demo"), QStringLiteral("alice"), QStringLiteral("wonderland"));

    frmLogin* dialog = Forms::get<frmLogin>();
    dialog->txtName->setText(QStringLiteral("alice"));
    dialog->txtPass->setText(QStringLiteral("wonderland"));
    dialog->txtLadder->setText(QStringLiteral("demo"));
    dialog->show();
    const double verdict = timeMs(
        [&] {
            dialog->cmdOK->click();
            dialog->Timer2->stop();
        },
        15);
    const double curlVerdict = curlMs(address, 15);
    std::printf("OK -> verdict on the status line: %.1f ms; curl %.1f ms; difference %+.1f ms "
                "(goal: at most +10 ms)\n",
        verdict, curlVerdict, verdict - curlVerdict);

    league.setLoginMode(league::LoginMode::Huge);
    for (const std::size_t mb : { 1, 64, 256 }) {
        league.setHugeBytes(mb << 20);
        const int runs = mb > 64 ? 3 : 5;
        const double fetch = timeMs([&] { FetchUrl(address); }, runs);
        const double curl = curlMs(address, runs);
        // The part no HTTP client can save: turning the bytes into text once they are all in.
        const QByteArray bytes = QByteArray::fromStdString(league::DemoLeague::hugeBody(mb << 20));
        const double decode = timeMs([&] { QString::fromUtf8(bytes); }, runs);
        std::printf("FetchUrl %3zu MB: %8.1f ms (%.2f ms/MB); curl %8.1f ms; ratio %.2f (goal: at "
                    "most 1.5); "
                    "decoding alone %.1f ms\n",
            mb, fetch, fetch / mb, curl, fetch / curl, decode);
    }
    Forms::destroyAll();
    return 0;
}
