// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include <QDateTime>
#include <QList>
#include <QSslCertificate>
#include <QSslError>
#include <QStringList>

// The one set of certificate authorities the sign-in and the pages trust: the system's store, as
// OpenSSL reads it, which SSL_CERT_FILE and SSL_CERT_DIR add to.
namespace SystemTrust {
// The places the two variables name beyond the system's store, which the library already looks
// certificates up in one by one as it needs them. Reads no file.
QStringList addedPlaces();
// Makes the added places count for every secure connection of the program. Call it before the
// first one: they are read then, once for the run, and only when there are any.
void apply();
// Checks a chain against the system's store and the added places. The first call reads the
// whole store, once for the run.
QList<QSslError> verify(const QList<QSslCertificate>& chain, const QString& host);
// Whether the certificate names the host among its subject alternative names, the only names a
// browser reads; its common name does not count.
bool namesHost(const QSslCertificate& certificate, const QString& host);
// Why a browser would refuse this chain for host even from an authority it trusts: a name that
// does not match, a leaf out of its dates or not for servers, a key too weak or a signature by
// SHA-1 or MD5 below the root. Empty when none applies.
QStringList refusals(const QList<QSslCertificate>& chain, const QString& host,
    const QDateTime& now = QDateTime::currentDateTimeUtc());
// An authority the engine does not know, accepted as the sign-in accepts it: refused for none of
// the reasons above, and its chain leads to an authority of the store.
bool trusted(const QList<QSslCertificate>& chain, const QString& host);
// How many times a place was read in this run, for the benchmark.
int placesRead();
} // namespace SystemTrust
