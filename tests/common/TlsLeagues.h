// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include "NetworkParts.h"

#include "DemoLeague.h"

#include <QByteArray>

// Two leagues over https: one whose certificate nobody vouches for, and one signed by the test's
// own authority, which the program's certificate store is made to trust.
struct TlsLeagues
{
    NetworkParts::Certificates certificates;
    league::DemoLeague selfSigned;
    league::DemoLeague trusted;

    bool start(QByteArray* error)
    {
        if (!certificates.make(error))
            return false;
        // The store trusts the test's own authority; nothing else of the machine's is needed.
        qputenv("SSL_CERT_FILE", certificates.ca().toLocal8Bit());
        selfSigned.setTls(certificates.selfSignedCert().toStdString(),
            certificates.selfSignedKey().toStdString());
        trusted.setTls(
            certificates.signedCert().toStdString(), certificates.signedKey().toStdString());
        if (!selfSigned.start() || !trusted.start()) {
            *error = "a league over https did not start";
            return false;
        }
        return true;
    }
};
