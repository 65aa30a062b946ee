// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "SystemTrust.h"

#include <QDir>
#include <QHostAddress>
#include <QSslConfiguration>
#include <QSslKey>
#include <algorithm>
#include <optional>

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

// One element of a certificate's DER encoding: its tag, its contents and what follows it.
struct Der
{
    quint8 tag = 0;
    QByteArrayView body;
    QByteArrayView rest;
    bool ok = false;
};

Der next(QByteArrayView in)
{
    Der d;
    if (in.size() < 2)
        return d;
    qsizetype length = quint8(in[1]);
    qsizetype at = 2;
    if (length & 0x80) {
        const int bytes = int(length & 0x7f);
        if (bytes == 0 || bytes > 4 || in.size() < 2 + bytes)
            return d;
        length = 0;
        for (int i = 0; i < bytes; ++i)
            length = (length << 8) | quint8(in[2 + i]);
        at += bytes;
    }
    if (length < 0 || length > in.size() - at)
        return d;
    d.tag = quint8(in[0]);
    d.body = in.sliced(at, length);
    d.rest = in.sliced(at + length);
    d.ok = true;
    return d;
}

// Object identifiers as encoded, without tag and length.
const QByteArrayView Sha1Signatures[] = {
    "\x2a\x86\x48\x86\xf7\x0d\x01\x01\x05", // sha1WithRSAEncryption
    "\x2a\x86\x48\x86\xf7\x0d\x01\x01\x04", // md5WithRSAEncryption
    "\x2a\x86\x48\xce\x3d\x04\x01", // ecdsa-with-SHA1
    "\x2a\x86\x48\xce\x38\x04\x03", // dsa-with-sha1
};
const QByteArrayView ExtendedKeyUsage = "\x55\x1d\x25";
const QByteArrayView ServerAuth = "\x2b\x06\x01\x05\x05\x07\x03\x01";
const QByteArrayView AnyUsage = QByteArrayView("\x55\x1d\x25\x00", 4);

// The certificate's to-be-signed part and its signature algorithm.
std::optional<std::pair<Der, QByteArrayView>> parts(const QByteArray& der)
{
    const Der certificate = next(der);
    const Der tbs = next(certificate.body);
    const Der algorithm = next(tbs.rest);
    const Der oid = next(algorithm.body);
    if (!certificate.ok || certificate.tag != 0x30 || !tbs.ok || tbs.tag != 0x30 || !algorithm.ok
        || !oid.ok || oid.tag != 0x06)
        return std::nullopt;
    return std::make_pair(tbs, oid.body);
}
// The parts are views into the bytes, which must outlive them.
std::optional<std::pair<Der, QByteArrayView>> parts(QByteArray&&) = delete;

// The purposes the certificate is limited to; nothing when it names none, which is any.
std::optional<QList<QByteArrayView>> usages(const Der& tbs)
{
    for (Der field = next(tbs.body); field.ok; field = next(field.rest)) {
        // Extensions are the explicit [3] of the to-be-signed part.
        if (field.tag != 0xa3)
            continue;
        const Der list = next(field.body);
        for (Der extension = next(list.body); extension.ok; extension = next(extension.rest)) {
            const Der oid = next(extension.body);
            if (!oid.ok || oid.body != ExtendedKeyUsage)
                continue;
            Der value = next(oid.rest);
            if (value.ok && value.tag == 0x01) // critical
                value = next(value.rest);
            QList<QByteArrayView> found;
            const Der purposes = next(value.body);
            for (Der p = next(purposes.body); p.ok; p = next(p.rest))
                found.append(p.body);
            return found;
        }
    }
    return std::nullopt;
}

// The root a chain ends in signs itself; what it signs itself with does not count.
bool isRoot(const QSslCertificate& certificate)
{
    return certificate.isSelfSigned();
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

QStringList refusals(const QList<QSslCertificate>& chain, const QString& host, const QDateTime& now)
{
    QStringList why;
    if (chain.isEmpty())
        return { QStringLiteral("no certificate") };
    const QSslCertificate& leaf = chain.first();
    if (!namesHost(leaf, host))
        why << QStringLiteral("it does not name %1").arg(host);
    if (now < leaf.effectiveDate())
        why << QStringLiteral("it is not valid yet");
    if (now > leaf.expiryDate())
        why << QStringLiteral("it has expired");
    const QByteArray leafDer = leaf.toDer();
    const auto leafParts = parts(leafDer);
    if (!leafParts) {
        why << QStringLiteral("it cannot be read");
        return why;
    }
    if (const auto limited = usages(leafParts->first);
        limited && !limited->contains(ServerAuth) && !limited->contains(AnyUsage))
        why << QStringLiteral("it is not for servers");
    for (const QSslCertificate& certificate : chain) {
        if (isRoot(certificate) && &certificate != &leaf)
            continue;
        const QSslKey key = certificate.publicKey();
        if ((key.algorithm() == QSsl::Rsa && key.length() < 2048)
            || (key.algorithm() == QSsl::Ec && key.length() < 256)
            || (key.algorithm() == QSsl::Dsa))
            why << QStringLiteral("its key is too weak");
        const QByteArray der = certificate.toDer();
        const auto p = parts(der);
        if (!p
            || std::any_of(std::begin(Sha1Signatures), std::end(Sha1Signatures),
                [&p](QByteArrayView oid) { return p->second == oid; }))
            why << QStringLiteral("it is signed with SHA-1 or MD5");
    }
    why.removeDuplicates();
    return why;
}

bool trusted(const QList<QSslCertificate>& chain, const QString& host)
{
    return refusals(chain, host).isEmpty() && verify(chain, host).isEmpty();
}

int placesRead()
{
    return reads;
}
} // namespace SystemTrust
