// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>

// A TLS listener whose certificate nobody signed; it records what got through the handshake and
// counts the connections that ended.
class SelfSignedServer : public QTcpServer
{
public:
    QSslCertificate certificate;
    QSslKey key;
    int connections = 0;
    int closed = 0;
    bool encrypted = false;
    QByteArray received;

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto* socket = new QSslSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        ++connections;
        socket->setLocalCertificate(certificate);
        socket->setPrivateKey(key);
        connect(socket, &QSslSocket::encrypted, this, [this] { encrypted = true; });
        connect(socket, &QSslSocket::readyRead, this,
            [this, socket] { received += socket->readAll(); });
        connect(socket, &QSslSocket::disconnected, this, [this, socket] {
            ++closed;
            socket->deleteLater();
        });
        socket->startServerEncryption();
    }
};
