// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "SystemTrust.h"

#include <QDir>
#include <QHostAddress>
#include <QSslConfiguration>

namespace SystemTrust {
namespace {
int reads = 0;

// Where the library looks up the system's certificates by their hashed names.
const QStringList& systemFolders()
{
    static const QStringList folders = [] {
        QStringList found;
        for (const char* path : { "/etc/ssl/certs", "/usr/lib/ssl/certs", "/usr/share/ssl",
                 "/usr/local/ssl", "/var/ssl/certs", "/usr/local/ssl/certs", "/etc/openssl/certs",
                 "/opt/openssl/certs", "/etc/ssl" }) {
            const QString canonical = QDir(QLatin1String(path)).canonicalPath();
            if (!canonical.isEmpty())
                found << canonical;
        }
        return found;
    }();
    return folders;
}

QList<QSslCertificate> read(const QStringList& places)
{
    QList<QSslCertificate> all;
    for (const QString& place : places) {
        ++reads;
        const QFileInfo info(place);
        if (info.isFile()) {
            all += QSslCertificate::fromPath(
                place, QSsl::Pem, QSslCertificate::PatternSyntax::FixedString);
            continue;
        }
        for (const QFileInfo& entry : QDir(place).entryInfoList(QDir::Files | QDir::Readable))
            all += QSslCertificate::fromPath(
                entry.filePath(), QSsl::Pem, QSslCertificate::PatternSyntax::FixedString);
    }
    return all;
}

// The added places' certificates, read at the first call.
const QList<QSslCertificate>& added()
{
    static const QList<QSslCertificate> certificates = read(addedPlaces());
    return certificates;
}
} // namespace

QStringList addedPlaces()
{
    QStringList places;
    const auto add = [&places](const QString& path) {
        const QString canonical = QFileInfo(path).canonicalFilePath();
        if (canonical.isEmpty() || places.contains(canonical))
            return;
        // The system's own bundle, or a folder of it, adds nothing to the store.
        for (const QString& folder : systemFolders()) {
            if (canonical == folder || QFileInfo(canonical).canonicalPath() == folder)
                return;
        }
        places << canonical;
    };
    const QString file = qEnvironmentVariable("SSL_CERT_FILE");
    if (!file.isEmpty())
        add(file);
    // OpenSSL's folder list is separated by colons.
    for (const QString& folder :
        qEnvironmentVariable("SSL_CERT_DIR").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        add(folder);
    return places;
}

void apply()
{
    static const bool applied = [] {
        // Nothing beyond the system's store: the library keeps looking it up as it needs to.
        if (addedPlaces().isEmpty())
            return true;
        // Any list of authorities turns the library's own look-ups off, so it holds the store too.
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setCaCertificates(QSslConfiguration::systemCaCertificates() + added());
        QSslConfiguration::setDefaultConfiguration(configuration);
        return true;
    }();
    Q_UNUSED(applied)
}

QList<QSslError> verify(const QList<QSslCertificate>& chain, const QString& host)
{
    apply();
    // QSslCertificate::verify reads only the default list, which looking up one by one leaves
    // empty.
    static const bool listed = [] {
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        if (configuration.caCertificates().isEmpty()) {
            configuration.setCaCertificates(QSslConfiguration::systemCaCertificates() + added());
            QSslConfiguration::setDefaultConfiguration(configuration);
        }
        return true;
    }();
    Q_UNUSED(listed)
    return QSslCertificate::verify(chain, host);
}

bool namesHost(const QSslCertificate& certificate, const QString& host)
{
    const QHostAddress ip(host);
    const auto names = certificate.subjectAlternativeNames();
    for (auto name = names.cbegin(); name != names.cend(); ++name) {
        if (name.key() == QSsl::IpAddressEntry) {
            if (!ip.isNull() && QHostAddress(name.value()) == ip)
                return true;
            continue;
        }
        if (name.key() != QSsl::DnsEntry || !ip.isNull())
            continue;
        const QString pattern = name.value().toLower();
        const QString lower = host.toLower();
        if (pattern == lower)
            return true;
        // "*.example.org" stands for one label only.
        const qsizetype dot = lower.indexOf(QLatin1Char('.'));
        if (pattern.startsWith(QLatin1String("*.")) && dot > 0 && lower.mid(dot) == pattern.mid(1))
            return true;
    }
    return false;
}

int placesRead()
{
    return reads;
}
} // namespace SystemTrust
