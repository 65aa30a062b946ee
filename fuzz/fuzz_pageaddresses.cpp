// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "base/PageAddresses.h"
#include "base/Sites.h"

#include <QStringList>
#include <QUrl>
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {
using Values = QStringList;
// Each entry pairs a builder's name with a call that reads as many values as that builder takes,
// at most four. That matches the four markers and the four fuzzed values.
const struct
{
    const char* name;
    std::function<QString(const Values&)> build;
} builders[] = {
    { "LoginUrl",
        [](const Values& v) {
            return LoginUrl(v[0], v[1], v[2]);
        } },
    { "TitlePageUrl",
        [](const Values& v) {
            return TitlePageUrl(v[0]);
        } },
    { "StartPageUrl",
        [](const Values& v) {
            return StartPageUrl(v[0]);
        } },
    { "RulesUrl",
        [](const Values& v) {
            return RulesUrl(v[0]);
        } },
    { "SignupUrl",
        [](const Values& v) {
            return SignupUrl(v[0]);
        } },
    { "EditAccountUrl",
        [](const Values& v) {
            return EditAccountUrl(v[0], v[1], v[2]);
        } },
    { "WithdrawUrl",
        [](const Values& v) {
            return WithdrawUrl(v[0], v[1], v[2]);
        } },
    { "ReportLossUrl",
        [](const Values& v) {
            return ReportLossUrl(v[0], v[1], v[2], v[3]);
        } },
    { "FindPlayerUrl",
        [](const Values& v) {
            return FindPlayerUrl(v[0], v[1]);
        } },
    { "DailyResultsUrl",
        [](const Values& v) {
            return DailyResultsUrl(v[0], v[1]);
        } },
    { "StandingsUrl",
        [](const Values& v) {
            return StandingsUrl(v[0], v[1]);
        } },
    { "HallOfFameUrl",
        [](const Values& v) {
            return HallOfFameUrl(v[0]);
        } },
    { "ChallengeUrl",
        [](const Values& v) {
            return ChallengeUrl(v[0], v[1], v[2], v[3]);
        } },
    { "TourneyCalendarUrl",
        [](const Values& v) {
            return TourneyCalendarUrl(v[0]);
        } },
    { "TourneyRegisterUrl",
        [](const Values& v) {
            return TourneyRegisterUrl(v[0]);
        } },
    { "TourneyCheckinUrl",
        [](const Values& v) {
            return TourneyCheckinUrl(v[0]);
        } },
    { "TourneyPairingsUrl",
        [](const Values& v) {
            return TourneyPairingsUrl(v[0]);
        } },
    { "TourneyPrizesUrl",
        [](const Values& v) {
            return TourneyPrizesUrl(v[0]);
        } },
    { "TourneyReportUrl",
        [](const Values& v) {
            return TourneyReportUrl(v[0]);
        } },
    { "TourneyRulesUrl",
        [](const Values& v) {
            return TourneyRulesUrl(v[0]);
        } },
    { "TourneyStandingsUrl",
        [](const Values& v) {
            return TourneyStandingsUrl(v[0]);
        } },
};

// Stand-ins that travel unchanged, so the address built with them shows where each value sits.
const Values markers { "VALUE0", "VALUE1", "VALUE2", "VALUE3" };

struct Parts
{
    QUrl url;
    QStringList segments; // encoded
    // Keys keep their order and any repeats, and are compared as a whole list.
    QStringList keys;
    QStringList values; // encoded
};

// Parses in StrictMode and splits the fully encoded path on '/'; a leading slash gives an empty
// first segment, so "/a/b" splits to "", "a", "b". Query items split at their first '='. An item
// without one becomes the whole key with a null value, so "x=1&y" gives keys x, y and values "1"
// and null.
Parts split(const QString& address)
{
    Parts p { QUrl(address, QUrl::StrictMode), {}, {}, {} };
    p.segments = p.url.path(QUrl::FullyEncoded).split(QLatin1Char('/'));
    if (p.url.hasQuery()) {
        for (const QString& item : p.url.query(QUrl::FullyEncoded).split(QLatin1Char('&'))) {
            const qsizetype eq = item.indexOf(QLatin1Char('='));
            p.keys << item.left(eq);
            p.values << (eq < 0 ? QString() : item.mid(eq + 1));
        }
    }
    return p;
}

// Fully encoded text is ASCII, so toLatin1 loses nothing before decoding.
QString decoded(const QString& encoded)
{
    return QUrl::fromPercentEncoding(encoded.toLatin1());
}

[[noreturn]] void fail(const char* builder, const char* what, const QString& address)
{
    std::fprintf(stderr, "%s: %s in %s\n", builder, what, address.toUtf8().constData());
    std::abort();
}
} // namespace

// Whatever the values, every address keeps its keys in order, its path segments, scheme, host and
// port, gains no fragment or user part, and each value decodes back to exactly what was given.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Sites are set once per process; two of them carry explicit ports, so the port check compares
    // a real number.
    static const bool sitesSet = [] {
        Sites::setCurrent(
            Sites { QStringLiteral("http://main.test"), QStringLiteral("https://cgi.test:8443"),
                QStringLiteral("http://tourney.test"), QStringLiteral("http://search.test:81"),
                QStringLiteral("http://maker.test"), QStringLiteral("http://help.test") });
        return true;
    }();
    (void)sitesSet;
    FuzzedDataProvider input(data, size);
    Values values;
    // Four values of up to 64 bytes, one per marker; when the input runs out, the later values
    // come out shorter or empty.
    for (int i = 0; i < markers.size(); ++i) {
        const std::string bytes = input.ConsumeRandomLengthString(64);
        values << QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    }

    // Built once: each builder is given the marker words, so the split shape records which segment
    // or query value holds which input.
    static const std::vector<Parts> shapes = [] {
        std::vector<Parts> built;
        for (const auto& builder : builders)
            built.push_back(split(builder.build(markers)));
        return built;
    }();
    // shapes was filled in the same order as builders, so shapes[b] is the shape for builders[b].
    for (size_t b = 0; b < std::size(builders); ++b) {
        const auto& builder = builders[b];
        const Parts& shape = shapes[b];
        const QString address = builder.build(values);
        const Parts got = split(address);
        if (!got.url.isValid())
            fail(builder.name, "not a valid address", address);
        if (got.url.scheme() != shape.url.scheme() || got.url.host() != shape.url.host()
            || got.url.port() != shape.url.port())
            fail(builder.name, "scheme, host or port moved", address);
        if (got.url.hasFragment() || !got.url.userInfo().isEmpty())
            fail(builder.name, "a fragment or user part", address);
        // Equal keys and an equal segment count are checked first. The index loops below rely on
        // this, and the values list grows one entry per key, so its size matches too.
        if (got.keys != shape.keys || got.segments.size() != shape.segments.size())
            fail(builder.name, "keys or path segments changed", address);
        for (qsizetype i = 0; i < shape.segments.size(); ++i) {
            // A segment equal to a marker carries values[v]; any other segment is fixed and must
            // match the shape byte for byte.
            const qsizetype v = markers.indexOf(shape.segments[i]);
            if (v < 0 && got.segments[i] != shape.segments[i])
                fail(builder.name, "a fixed path segment changed", address);
            // A value of "." or ".." is resolved by URL rules however it is encoded.
            if (v >= 0 && values[v] != QLatin1String(".") && values[v] != QLatin1String("..")
                && decoded(got.segments[i]) != values[v])
                fail(builder.name, "a path value does not decode back", address);
        }
        for (qsizetype i = 0; i < shape.values.size(); ++i) {
            const qsizetype v = markers.indexOf(shape.values[i]);
            // A fixed query value must match exactly, and a carried one must decode back to the
            // input it carries.
            if (v < 0 ? got.values[i] != shape.values[i] : decoded(got.values[i]) != values[v])
                fail(builder.name, "a query value does not decode back", address);
        }
    }
    return 0;
}
