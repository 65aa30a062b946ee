// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "MakerPages.h"

namespace league {

// Builds one of the three maker-site pages and hands its heading and body to page(), which adds
// the frame, the navigation and the footer and answers with status 200.
LeaguePages::Answer MakerPages::write(Page which) const
{
    switch (which) {
    // The Help and Upgrade links point at the MakerHelp site under the same paths as the Help and
    // Upgrade routes in PageCatalog, so following them leads to the next two cases.
    case Page::MakerHome:
        return page(Html::literal("Zorvik Rungsmith"),
            para(Html::literal("Rungsmith is the desktop client for your gaming league's ladder: "
                               "sign in once, then report games, find players, follow the "
                               "standings and run your tourneys from one window."))
                + Html::literal("<h2>What is new in 3.2</h2>\n<ul>\n<li>The tourney menu keeps "
                                "its place over every page.</li>\n<li>Find in page and zoom in "
                                "the main window and the web browser.</li>\n<li>Remembered "
                                "sign-ins are kept in your desktop's keyring.</li>\n</ul>\n")
                + para(link(site(Role::MakerHelp) + QStringLiteral("/ZorvikRungsmith/help.html"),
                           Html::literal("Help"))
                    + Html::literal(" &#183; ")
                    + link(site(Role::MakerHelp) + QStringLiteral("/ZorvikRungsmith/upgrade.html"),
                        Html::literal("Upgrade"))));
    // Only literals build this page; no value from the request appears in it.
    case Page::Help:
        return page(Html::literal("Rungsmith help"),
            Html::literal("<h2>Signing in</h2>\n")
                + para(Html::literal("File, Login As asks for your ladder name, password and "
                                     "ladder code. The title page of your ladder opens once the "
                                     "league accepts them."))
                + Html::literal("<h2>The ladder menus</h2>\n")
                + Html::literal(
                    "<dl>\n<dt>Report Loss (F5)</dt><dd>Name the player who beat you; the league "
                    "moves the ranks.</dd>\n"
                    "<dt>Find Player (F6)</dt><dd>A player's rank, record and recent games.</dd>\n"
                    "<dt>Daily Results (F7)</dt><dd>A player's games of the last days.</dd>\n"
                    "<dt>Standings (F8)</dt><dd>The Top Fifty and the other lists.</dd>\n"
                    "<dt>Hall of Fame (F9)</dt><dd>Career records of every player.</dd>\n</dl>\n")
                + Html::literal("<h2>Tourneys</h2>\n")
                + para(Html::literal("Tournaments, Tourney Menu takes a tourney number and type, "
                                     "and shows the tourney panel with its seven pages.")));
    // The second argument of para becomes the paragraph's class, so this line is written as <p
    // class="good">.
    case Page::Upgrade:
        return page(Html::literal("Upgrade Rungsmith"),
            para(
                Html::literal("You have Rungsmith 3.2, the latest version. Nothing to do."), "good")
                + para(Html::literal("New versions come through your system's package manager.")));
    // Any page outside these three gets a value-initialized Answer rather than a framed page.
    default:
        return {};
    }
}

} // namespace league
