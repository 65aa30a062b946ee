// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include <QList>
#include <QSslCertificate>

// The one set of certificate authorities the sign-in and the pages trust: the system's store, as
// OpenSSL reads it, which SSL_CERT_FILE and SSL_CERT_DIR add to.
namespace SystemTrust {
QList<QSslCertificate> authorities();
// Makes them the default of every secure connection and certificate check of the program.
void apply();
} // namespace SystemTrust
