// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "SystemTrust.h"

#include <QDir>
#include <QSslConfiguration>

namespace SystemTrust {

QList<QSslCertificate> authorities()
{
    QList<QSslCertificate> all = QSslConfiguration::systemCaCertificates();
    const QString file = qEnvironmentVariable("SSL_CERT_FILE");
    if (!file.isEmpty())
        all += QSslCertificate::fromPath(
            file, QSsl::Pem, QSslCertificate::PatternSyntax::FixedString);
    const QString dir = qEnvironmentVariable("SSL_CERT_DIR");
    // OpenSSL's folder list is separated by colons.
    for (const QString& folder : dir.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::Files | QDir::Readable))
            all += QSslCertificate::fromPath(
                entry.filePath(), QSsl::Pem, QSslCertificate::PatternSyntax::FixedString);
    }
    return all;
}

void apply()
{
    static const bool applied = [] {
        // Without either variable the library already asks the system's store, certificate by
        // certificate as needed; reading all of it up front would hold up the first sign-in.
        if (qEnvironmentVariableIsEmpty("SSL_CERT_FILE")
            && qEnvironmentVariableIsEmpty("SSL_CERT_DIR"))
            return true;
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setCaCertificates(authorities());
        QSslConfiguration::setDefaultConfiguration(configuration);
        return true;
    }();
    Q_UNUSED(applied)
}
} // namespace SystemTrust
