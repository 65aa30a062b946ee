// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include <QDialog>

class QLineEdit;

// Asks for the name and password a site or proxy wants, naming only its host, port and realm.
class AuthDialog : public QDialog
{
public:
    // again: the last name and password given for it were refused.
    AuthDialog(const QString& site, const QString& realm, bool proxy, bool again, QWidget* parent);

    QString user() const;
    QString password() const;

private:
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
};
