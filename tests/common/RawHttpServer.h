// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include <QFile>
#include <QHostAddress>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <functional>
#include <memory>
#include <sys/socket.h>

// A loopback server that answers every request with fixed bytes, then misbehaves as told. It
// runs on the test's own thread, which the fetch's local event loop keeps turning.
class RawHttpServer : public QObject
{
public:
    enum class Then
    {
        Close, // the answer, then an orderly close
        Reset, // the answer, then a reset
        Endless, // the answer, then filler for as long as the client reads
        Hold, // the answer, then nothing more, the connection left open
        Drip, // the answer, then one byte every DripMs for as long as the client reads
    };
    static constexpr int DripMs = 200;

    QByteArray answer;
    // When set, makes the answer from the request instead.
    std::function<QByteArray(const QByteArray& request)> respond;
    Then then = Then::Close;
    QByteArray lastRequest;
    QList<QByteArray> requestLines;
    qint64 fillerSent = 0;

    bool listen(const QHostAddress& address = QHostAddress::LocalHost)
    {
        connect(
            m_server.get(), &QTcpServer::pendingConnectionAvailable, this, &RawHttpServer::accept);
        return m_server->listen(address);
    }
    // The same over TLS, with the PEM certificate and key given.
    bool listenTls(const QString& certificate, const QString& key)
    {
        QFile certFile(certificate);
        QFile keyFile(key);
        if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly))
            return false;
        auto server = std::make_unique<QSslServer>();
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificate(QSslCertificate(&certFile));
        tls.setPrivateKey(QSslKey(&keyFile, QSsl::Ec));
        tls.setPeerVerifyMode(QSslSocket::VerifyNone);
        server->setSslConfiguration(tls);
        m_server = std::move(server);
        m_scheme = QStringLiteral("https");
        return listen();
    }
    QString base() const
    {
        return QStringLiteral("%1://%2:%3")
            .arg(m_scheme, m_server->serverAddress().toString())
            .arg(m_server->serverPort());
    }

private:
    void accept()
    {
        while (QTcpSocket* socket = m_server->nextPendingConnection()) {
            auto* request = new QByteArray;
            connect(socket, &QTcpSocket::disconnected, socket, [socket, request] {
                delete request;
                socket->deleteLater();
            });
            const auto read = [this, socket, request] {
                request->append(socket->readAll());
                if (!request->contains("\r\n\r\n") || socket->property("answered").toBool())
                    return;
                socket->setProperty("answered", true);
                lastRequest = *request;
                requestLines << request->left(request->indexOf("\r\n"));
                socket->write(respond ? respond(*request) : answer);
                respondThen(socket);
            };
            connect(socket, &QTcpSocket::readyRead, this, read);
            // Over TLS the request may have come with the end of the handshake.
            if (socket->bytesAvailable() > 0)
                QTimer::singleShot(0, socket, read);
        }
    }

    void respondThen(QTcpSocket* socket)
    {
        switch (then) {
        case Then::Close:
            socket->disconnectFromHost();
            break;
        case Then::Reset: {
            socket->flush();
            // A zero linger turns the close into a reset.
            const linger hard { 1, 0 };
            ::setsockopt(
                int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
            socket->abort();
            break;
        }
        case Then::Hold:
            break;
        case Then::Drip: {
            auto* drip = new QTimer(socket);
            connect(drip, &QTimer::timeout, socket, [socket] { socket->write("x"); });
            drip->start(DripMs);
            break;
        }
        case Then::Endless: {
            const QByteArray filler(64 * 1024, 'x');
            const auto more = [this, socket, filler] {
                if (socket->bytesToWrite() < filler.size()) {
                    socket->write(filler);
                    fillerSent += filler.size();
                }
            };
            connect(socket, &QTcpSocket::bytesWritten, socket, more);
            more();
            break;
        }
        }
    }

    std::unique_ptr<QTcpServer> m_server = std::make_unique<QTcpServer>();
    QString m_scheme = QStringLiteral("http");
};
