// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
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
    };

    QByteArray answer;
    // When set, makes the answer from the request instead.
    std::function<QByteArray(const QByteArray& request)> respond;
    Then then = Then::Close;
    QByteArray lastRequest;
    QList<QByteArray> requestLines;
    qint64 fillerSent = 0;

    bool listen(const QHostAddress& address = QHostAddress::LocalHost)
    {
        connect(&m_server, &QTcpServer::newConnection, this, &RawHttpServer::accept);
        return m_server.listen(address);
    }
    QString base() const
    {
        return QStringLiteral("http://%1:%2")
            .arg(m_server.serverAddress().toString())
            .arg(m_server.serverPort());
    }

private:
    void accept()
    {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            auto* request = new QByteArray;
            connect(socket, &QTcpSocket::disconnected, socket, [socket, request] {
                delete request;
                socket->deleteLater();
            });
            connect(socket, &QTcpSocket::readyRead, this, [this, socket, request] {
                request->append(socket->readAll());
                if (!request->contains("\r\n\r\n") || socket->property("answered").toBool())
                    return;
                socket->setProperty("answered", true);
                lastRequest = *request;
                requestLines << request->left(request->indexOf("\r\n"));
                socket->write(respond ? respond(*request) : answer);
                respondThen(socket);
            });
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

    QTcpServer m_server;
};
