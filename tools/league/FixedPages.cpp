// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "FixedPages.h"

#include "LeagueStore.h"

namespace league {

namespace {
// Builds the stand-alone answers that belong to no ladder: not found (404), a refusal carrying the
// caller's status, busy (503) and down (503). Every one is returned as a status plus UTF-8 body.
// All but down() paste the one stylesheet into their head through the %1 placeholder. The
// stylesheet sets light and dark colour variables and narrow-screen rules. It also defines the
// classes ladder pages use: tr.you for bold rows, .good and .bad for results, and .columns, which
// shows two sections side by side only at 900px and wider.
constexpr char kStyle[] = R"(
:root { color-scheme: light dark; --bg: #ffffff; --fg: #1c1e21; --muted: #555b63;
  --link: #0a58a8; --line: #d3d7dc; --head: #e9edf2; --good: #17692c; --bad: #a31f1f; }
@media (prefers-color-scheme: dark) {
  :root { --bg: #17191c; --fg: #e7e7e7; --muted: #a9aeb5; --link: #8ac2ff; --line: #3b4047;
    --head: #252a30; --good: #84d695; --bad: #ffa0a0; } }
body { margin: 0; padding: 0 12px 16px; background: var(--bg); color: var(--fg);
  font: 15px/1.45 "DejaVu Sans", sans-serif; }
a { color: var(--link); }
a:focus, input:focus, button:focus { outline: 2px solid var(--link); outline-offset: 1px; }
nav { display: flex; flex-wrap: wrap; gap: 2px 14px; padding: 2px 0 6px; font-size: .9em;
  border-bottom: 1px solid var(--line); }
h1 { font-size: 1.45em; margin: .5em 0 .3em; }
h2 { font-size: 1.1em; margin: 1.2em 0 .4em; }
.scroll { overflow-x: auto; }
table { border-collapse: collapse; max-width: 100%; }
th, td { padding: 3px 8px; border-bottom: 1px solid var(--line); text-align: left;
  vertical-align: top; }
th { background: var(--head); }
td.n, th.n { text-align: right; }
tr.you td { font-weight: bold; }
form { display: grid; gap: 4px; max-width: 22em; margin: .6em 0; }
label { font-weight: bold; margin-top: 4px; }
input, button { font: inherit; padding: 4px 6px; }
.good { color: var(--good); } .bad { color: var(--bad); }
.lead { color: var(--muted); margin-top: 0; }
footer { margin-top: 2em; color: var(--muted); font-size: .85em; }
@media (max-width: 520px) { body { padding: 0 6px 12px; font-size: 14px; }
  th, td { padding: 3px 4px; } nav { gap: 2px 10px; } }
@media (min-width: 900px) { .columns { display: grid; grid-template-columns: 1fr 1fr;
  gap: 0 32px; } }
)";
} // namespace

Html FixedPages::styleSheet()
{
    // The stylesheet goes in as markup, not text, so its quotes and braces are not escaped;
    // literal() drops the array's closing NUL.
    return Html::literal(kStyle);
}

LeaguePages::Answer FixedPages::notFound(Role role, const QString& path)
{
    // The role name and the path enter only through Html::text, so markup in a requested path is
    // shown, not run. The path is cut to 200 characters before escaping, so even a path of quotes
    // adds at most 1200 characters (6 per "&quot;").
    const Html html
        = Html::literal("<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"/>"
                        "<title>Not Found</title><style>%1</style></head>\n<body>\n<main>\n"
                        "<h1>Not Found</h1>\n<p>The demo league's %2 has no page at "
                        "<code>%3</code>.</p>\n</main>\n</body></html>\n")
              .arg(styleSheet(), Html::text(QLatin1String(roleName(role))),
                  Html::text(path.left(200)));
    // Status 404 and the escaped page go back together; the body is converted to UTF-8 once, here.
    return { 404, html.toUtf8() };
}

LeaguePages::Answer FixedPages::refusal(int status)
{
    // The explanation is chosen by status: 431 for headers, 414 for the address, 413 for the form,
    // and any other code gets the generic sentence with its number. For example, refusal(400) says
    // "(HTTP 400)". The 414 and 413 texts also quote LeagueDb::kMaxNameLength.
    const Html why = status == 431
        ? Html::literal("The request has more headers than the league reads (300, or 64 kB in "
                        "all), so nothing was looked up or changed.")
        : status == 414
        ? Html::literal("The address is longer than the league reads (8 kB), so nothing was "
                        "looked up or changed. Names are at most %1 characters.")
              .arg(Html::number(LeagueDb::kMaxNameLength))
        : status == 413 ? Html::literal("The form is longer than the league reads (8 kB), so "
                                        "nothing was saved. Names are at most %1 characters.")
                              .arg(Html::number(LeagueDb::kMaxNameLength))
                        : Html::literal("The league could not read this request (HTTP %1), so "
                                        "nothing was done.")
                              .arg(Html::number(status));
    // why is already Html, so it is inserted as markup; the title and heading are the same
    // whatever the status.
    const Html html = Html::literal(
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"/>"
        "<title>Request refused</title><style>%1</style></head>\n<body>\n<main>\n"
        "<h1>Request refused: too long or malformed</h1>\n<p>%2</p>\n</main>\n</body></html>\n")
                          .arg(styleSheet(), why);
    // The status is passed through unchanged, so the caller decides which code the client sees.
    return { status, html.toUtf8() };
}

LeaguePages::Answer FixedPages::busy()
{
    // The busy page states that nothing was changed; it is otherwise fixed text around the
    // stylesheet.
    const Html html
        = Html::literal("<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"/>"
                        "<title>League busy</title><style>%1</style></head>\n<body>\n<main>\n"
                        "<h1>The league is busy</h1>\n<p>The league is busy. Try again.</p>\n"
                        "<p>Nothing was changed.</p>\n</main>\n</body></html>\n")
              .arg(styleSheet());
    // Busy answers with 503, the same code as down(); only the body tells them apart.
    return { 503, html.toUtf8() };
}

LeaguePages::Answer FixedPages::down()
{
    // Unlike the other pages, this one is a plain string with no stylesheet and no Html pieces, so
    // it needs nothing but the literal itself.
    return { 503,
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"/><title>League "
        "down</title></head><body><h1>The league's database is down</h1><p>Try again "
        "later.</p></body></html>\n" };
}

} // namespace league
