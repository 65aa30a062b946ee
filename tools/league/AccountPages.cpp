// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "AccountPages.h"

namespace league {

namespace {
// Sign-up and account edits both check this limit after the text checks and before the database.
// In sign-up it also decides whether a typed address is echoed back into the form.
constexpr qsizetype kMaxEmailChars = 120;
} // namespace

LeaguePages::Answer AccountPages::write(Page which)
{
    // Only the three account pages are answered here. Any other Page gets a default-constructed
    // Answer.
    switch (which) {
    case Page::SignUp:
        return signUp();
    case Page::Withdraw:
        return withdraw();
    case Page::EditAccount:
        return editAccount();
    default:
        return {};
    }
}

LeaguePages::Answer AccountPages::signUp()
{
    // The ladder comes from parameter l. If useLadder fails, the page reports the code that was
    // given, and m_ladder is only read after this check.
    if (!useLadder("l"))
        return noLadder(value("l"));
    QString outcome;
    const QString name = value("name");
    const QString email = value("email");
    if (m_posted) {
        // The checks run in order and the first failure wins: non-text bytes, differing passwords,
        // an over-long e-mail, and only then the database. The database's empty return means the
        // sign-up succeeded.
        if (!valueIsText("name") || !valueIsText("pass") || !valueIsText("email"))
            outcome = QStringLiteral(
                "The form held bytes that are not text (UTF-8); nothing was saved.");
        else if (value("pass") != value("pass_again"))
            outcome = QStringLiteral("The two passwords differ; nothing was saved.");
        else if (email.size() > kMaxEmailChars)
            outcome = QStringLiteral("An e-mail address has at most 120 characters.");
        else
            outcome = m_db.signUp(m_ladder->code, name, value("pass"), email);
        if (outcome.isEmpty()) {
            // The welcome uses the name as the database stored it, falling back to the typed name.
            // The rank lookup uses the same spelling.
            const QString stored = m_db.playerName(name).value_or(name);
            return page(Html::literal("Welcome, ") + shown(stored),
                para(Html::literal("You are on the %1 at rank %2. Sign in from Rungsmith with "
                                   "the ladder code <strong>%3</strong>.")
                         .arg(Html::text(m_ladder->name),
                             Html::number(m_db.rank(m_ladder->code, stored)),
                             Html::text(m_ladder->code)),
                    "good")
                    + para(link(mainPage("start"), Html::literal("How to play"))));
        }
    }
    // This form is reached on a plain visit or after a failed post, with the failure shown above
    // it.
    Html body;
    if (!outcome.isEmpty())
        body += para(Html::text(outcome), "bad");
    body += para(Html::literal("Join the %1. Names have 2 to %2 letters, digits, spaces or - _ . "
                               "'; passwords at least %3 characters.")
                     .arg(Html::text(m_ladder->name), Html::number(LeagueDb::kMaxNameLength),
                         Html::number(LeagueDb::kMinPasswordLength)));
    // The name is refilled only if nameProblem finds nothing, and the e-mail only if it has at
    // most 120 characters. Password fields are always left empty.
    body += form(site(Role::Main) + QStringLiteral("/php/page.php"),
        hidden("p", QStringLiteral("signup")) + hidden("l", m_ladder->code)
            + field("name", Html::literal("Ladder name"), "text",
                LeagueDb::nameProblem(name).isEmpty() ? name : QString(), "username")
            + field("pass", Html::literal("Password"), "password", {}, "new-password")
            + field("pass_again", Html::literal("Password again"), "password", {}, "new-password")
            + field("email", Html::literal("E-mail (optional)"), "email",
                email.size() <= kMaxEmailChars ? email : QString(), "email"),
        Html::literal("Sign up"));
    return page(Html::literal("Sign up for the ") + Html::text(m_ladder->name), body);
}

LeaguePages::Answer AccountPages::withdraw()
{
    if (!useLadder("l"))
        return noLadder(value("l"));
    if (!signedIn())
        return refused();
    const int rank = m_db.rank(m_ladder->code, m_name);
    // A rank of 0 means the signed-in name is not on this ladder, so no form is offered.
    if (rank == 0)
        return message(Html::literal("Not on this ladder"),
            Html::literal("%1 is not on the %2.").arg(shown(m_name), Html::text(m_ladder->name)));
    // Only a post with confirm=yes withdraws. A visit, or any other confirm value, shows the form,
    // which posts confirm=yes back together with the password.
    if (m_posted && value("confirm") == QLatin1String("yes")) {
        const QString problem = m_db.withdraw(m_ladder->code, m_name);
        if (!problem.isEmpty())
            return message(Html::literal("Not withdrawn"), Html::text(problem));
        // rank was read before withdraw ran. A player who was rank 3 is therefore told that the
        // players below rank 3 moved up.
        return page(Html::literal("Withdrawn"),
            para(Html::literal("%1 has left the %2. The players below rank %3 moved up one. "
                               "Your games stay in the records.")
                     .arg(shown(m_name), Html::text(m_ladder->name), Html::number(rank)),
                "good"));
    }
    return page(Html::literal("Withdraw from the ") + Html::text(m_ladder->name),
        para(Html::literal("You are %1, rank %2. Withdrawing takes you off the ladder; your open "
                           "challenges are cancelled and everyone below you moves up one.")
                 .arg(shown(m_name), Html::number(rank)))
            + form(site(Role::Main) + QStringLiteral("/php/page.php"),
                hidden("p", QStringLiteral("withdraw")) + hidden("l", m_ladder->code)
                    + hidden("name", m_name) + hidden("confirm", QStringLiteral("yes"))
                    + field("pass", Html::literal("Your password, to confirm"), "password", {},
                        "current-password"),
                Html::literal("Withdraw from the ladder")));
}

LeaguePages::Answer AccountPages::editAccount()
{
    // This page takes its ladder from parameter ladd, matching the hidden field its own form posts
    // back.
    if (!useLadder("ladd"))
        return noLadder(value("ladd"));
    if (!signedIn())
        return refused();
    Html body;
    if (m_posted) {
        QString problem;
        if (!valueIsText("email") || !valueIsText("newpass"))
            problem = QStringLiteral(
                "The form held bytes that are not text (UTF-8); nothing was saved.");
        else if (value("newpass") != value("newpass_again"))
            problem = QStringLiteral("The two new passwords differ; nothing was saved.");
        else if (value("email").size() > kMaxEmailChars)
            problem = QStringLiteral("An e-mail address has at most 120 characters.");
        else
            problem = m_db.updateAccount(m_name, value("email"), value("newpass"));
        // Whether saved or not, the rest of the page is still built. The e-mail field is read from
        // the database after the update, so a saved address appears at once.
        body += problem.isEmpty() ? para(Html::literal("Your account is saved."), "good")
                                  : para(Html::text(problem), "bad");
    }
    Html ladders;
    for (const Ladder& l : m_db.laddersOf(m_name))
        ladders += Html::literal("<tr>") + cell(Html::text(l.name)) + cell(Html::text(l.code))
            + cell(l.players) + Html::literal("</tr>\n");
    body += Html::literal("<h2>Your ladders</h2>\n")
        + table(
            headRow({ QStringLiteral("Ladder"), QStringLiteral("Code"), QStringLiteral("Rank") },
                { 2 }),
            ladders)
        + para(Html::literal("Member since %1.").arg(day(m_db.joined(m_name))));
    // Unlike the other two pages, this form posts to the Cgi site's address rather than to
    // page.php on the main site.
    body += Html::literal("<h2>Change your details</h2>\n")
        + form(site(Role::Cgi) + QStringLiteral("/cgi-bin/ladder/sql/user_show.cgi"),
            hidden("ladd", m_ladder->code) + hidden("name", m_name)
                + field("email", Html::literal("E-mail"), "email", m_db.email(m_name), "email")
                + field("newpass", Html::literal("New password (leave empty to keep)"), "password",
                    {}, "new-password")
                + field("newpass_again", Html::literal("New password again"), "password", {},
                    "new-password")
                + field(
                    "pass", Html::literal("Current password"), "password", {}, "current-password"),
            Html::literal("Save"));
    return page(Html::literal("Account of ") + shown(m_name), body);
}

} // namespace league
