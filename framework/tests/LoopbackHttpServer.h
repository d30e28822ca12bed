/*
 * Parses each connection's bytes into requests as they arrive. A per-socket buffer holds them
 * until the blank line and the declared body length are in, then the request is logged and one
 * reply, chosen by the longest path prefix, is written before the connection closes. Replies are
 * set up beforehand with setReply, and requests() and count() read the log back once the client
 * call returns. One read may carry several requests, and the loop in read handles each complete
 * one in turn.
 */
#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QMap>
#include <QSslConfiguration>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>
#include <vector>

// An HTTP (or HTTPS) server on the loopback address for client tests: answers every request with
// the canned reply of the longest matching path prefix and records what it was sent. It runs on the
// test's thread, so it answers while the client waits in its local event loop.
class LoopbackHttpServer {
public:
    struct Request {
        QByteArray method;
        QByteArray target;                    // path and query as sent
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };
    struct Reply {
        int status = 200;
        QByteArray body;
        bool silent = false; // never answer
    };

    // Plain HTTP without a configuration; TLS with the server's certificate and key otherwise.
    explicit LoopbackHttpServer(const QSslConfiguration* tls = nullptr) {
        if (tls) {
            auto server = std::make_unique<QSslServer>();
            server->setSslConfiguration(*tls);
            m_server = std::move(server);
        } else {
            m_server = std::make_unique<QTcpServer>();
        }
        // It uses pendingConnectionAvailable rather than newConnection because QSslServer queues a
        // socket only after its handshake, so readyRead then delivers decrypted text. Giving the
        // server and each socket as context ties every connection's lifetime to that object.
        QObject::connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, m_server.get(), [this] {
            while (QTcpSocket* socket = m_server->nextPendingConnection())
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { read(socket); });
        });
        // No port is given, so the system picks a free one; tests read it through port() or
        // address(). If listening fails, port() stays 0.
        m_server->listen(QHostAddress::LocalHost);
    }

    quint16 port() const { return m_server->serverPort(); }
    // The scheme is not inferred from the server type, so pass "https" for a TLS server.
    QString address(const char* scheme = "http") const {
        return QStringLiteral("%1://127.0.0.1:%2").arg(QLatin1String(scheme)).arg(port());
    }

    // Keys are byte-exact prefixes of the target, query included. Setting the same prefix again
    // replaces its reply, and an empty prefix matches every request and so acts as the default.
    void setReply(const QByteArray& pathPrefix, Reply reply) { m_replies[pathPrefix] = std::move(reply); }

    const std::vector<Request>& requests() const { return m_requests; }
    // This is a plain prefix test, so "/api" also counts targets such as "/apiX".
    int count(const QByteArray& pathPrefix) const {
        int n = 0;
        for (const Request& r : m_requests)
            n += r.target.startsWith(pathPrefix) ? 1 : 0;
        return n;
    }

private:
    // If a body is still incomplete (headers in, 4 of 10 declared body bytes), the method returns
    // without consuming anything and tries again on the next readyRead.
    void read(QTcpSocket* socket) {
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        for (;;) {
            const qsizetype end = buffer.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            // Lines are split on LF only, and the trims below drop each trailing CR.
            const QList<QByteArray> lines = buffer.left(end).split('\n');
            Request request;
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            request.method = first.value(0);
            request.target = first.value(1);
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const qsizetype colon = lines[i].indexOf(':');
                // colon > 0 skips lines with no header name, and a repeated header keeps its last
                // value.
                if (colon > 0)
                    request.headers[lines[i].left(colon).trimmed().toLower()] =
                        lines[i].mid(colon + 1).trimmed();
            }
            // A missing or non-numeric content-length gives an empty body.
            const qsizetype length = request.headers.value("content-length", "0").toLongLong();
            // end + 4 is the first byte after CRLFCRLF. Headers ending at 100 with a length of 5
            // need 109 bytes buffered.
            if (buffer.size() < end + 4 + length)
                return;
            request.body = buffer.mid(end + 4, length);
            // Only this request's bytes are removed, so pipelined bytes stay for the next pass.
            buffer.remove(0, end + 4 + length);
            m_requests.push_back(request);
            answer(socket, request);
        }
    }

    // With no matching prefix the default reply (200, empty body) is sent. Starting matched at -1
    // lets an empty prefix win, and a longer key beats a shorter one whatever the map order.
    void answer(QTcpSocket* socket, const Request& request) {
        Reply reply;
        qsizetype matched = -1;
        for (auto it = m_replies.cbegin(); it != m_replies.cend(); ++it)
            if (request.target.startsWith(it.key()) && it.key().size() > matched) {
                matched = it.key().size();
                reply = it.value();
            }
        // No bytes are written and the connection stays open, so the client is left waiting.
        if (reply.silent)
            return;
        // Every status other than 200 gets the reason Error, and every body is labelled JSON.
        const QByteArray reason = reply.status == 200 ? "OK" : "Error";
        socket->write("HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reason +
                      "\r\nContent-Type: application/json\r\nContent-Length: " +
                      QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n\r\n" + reply.body);
        // disconnectFromHost first flushes the queued reply, so each connection carries exactly
        // one answer.
        socket->disconnectFromHost();
    }

    std::unique_ptr<QTcpServer> m_server;
    // Holds received bytes not yet consumed as a whole request, per connection.
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QMap<QByteArray, Reply> m_replies;
    std::vector<Request> m_requests;
};
