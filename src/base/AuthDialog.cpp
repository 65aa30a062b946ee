// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "AuthDialog.h"

#include "PasswordBox.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// The realm comes from the server: cut, so it cannot fill the dialog.
constexpr int MaxRealmLength = 100;
} // namespace

// Builds the whole dialog at once; user() and password() read the two fields as they stand
// whenever they are called, so a caller reads them after the dialog has been accepted.
AuthDialog::AuthDialog(
    const QString& site, const QString& realm, bool proxy, bool again, QWidget* parent)
    : QDialog(parent,
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("AuthDialog"));
    setWindowTitle(proxy ? QStringLiteral("Sign in to the proxy %1").arg(site)
                         : QStringLiteral("Sign in to %1").arg(site));
    auto* layout = new QVBoxLayout(this);
    QString text = proxy ? QStringLiteral("The proxy %1 asks for a name and password.").arg(site)
                         : QStringLiteral("%1 asks for a name and password.").arg(site);
    // simplified() trims the ends and turns every run of spaces or line breaks into one space, so
    // "  a\n b " shows as "a b"; a realm of only white space ends up empty, and its line is left
    // out.
    QString shownRealm = realm.simplified();
    // A realm of 150 characters keeps its first 100 plus the ellipsis, 101 in all; one of exactly
    // 100 is shown whole.
    if (shownRealm.size() > MaxRealmLength)
        shownRealm = shownRealm.left(MaxRealmLength) + QChar(0x2026);
    if (!shownRealm.isEmpty())
        text += QStringLiteral("\nThe site says: \u201c%1\u201d").arg(shownRealm);
    auto* intro = new QLabel(text, this);
    intro->setObjectName(QStringLiteral("lblSite"));
    // Plain text, so any markup in the site or realm is shown as typed rather than rendered.
    intro->setTextFormat(Qt::PlainText);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    if (again) {
        auto* refused = new QLabel(
            QStringLiteral("That name and password were not accepted. Try again."), this);
        refused->setObjectName(QStringLiteral("lblRefused"));
        refused->setWordWrap(true);
        QFont bold = refused->font();
        bold.setBold(true);
        refused->setFont(bold);
        layout->addWidget(refused);
    }
    auto* form = new QFormLayout;
    m_user = new QLineEdit(this);
    m_user->setObjectName(QStringLiteral("txtUser"));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("txtPassword"));
    PasswordBox::make(m_password);
    // Heard without the captions' colons.
    m_user->setAccessibleName(QStringLiteral("Name"));
    m_password->setAccessibleName(QStringLiteral("Password"));
    // The ampersand makes Alt+N and Alt+P shortcuts that move to the field beside each caption.
    form->addRow(QStringLiteral("&Name:"), m_user);
    form->addRow(QStringLiteral("&Password:"), m_password);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // As the default button, OK is pressed by Enter in either field.
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Wide enough for the window's title to show whole beside the title bar's buttons, up to a
    // bound a long host name cannot pass.
    const int chars = fontMetrics().averageCharWidth();
    // With an average character width of 7 and a title 200 pixels wide: 250 + 84 = 334, raised to
    // the floor of 350; with a title of 400: 500 + 84 = 584, cut to the ceiling of 560.
    setMinimumWidth(std::clamp(fontMetrics().horizontalAdvance(windowTitle()) * 5 / 4 + 12 * chars,
        50 * chars, 80 * chars));
    // The dialog opens with the name field ready for typing.
    m_user->setFocus();
}

QString AuthDialog::user() const
{
    return m_user->text();
}

QString AuthDialog::password() const
{
    return m_password->text();
}
