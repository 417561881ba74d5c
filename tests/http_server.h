#pragma once
// A small HTTP server on 127.0.0.1 for the lookup tests: it answers each
// path with the reply set for the longest prefix that matches, 404
// otherwise, and keeps every request it was sent with the moment it came.
#include <QElapsedTimer>
#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>
#include <map>
#include <vector>

struct HttpReply {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    QList<QPair<QByteArray, QByteArray>> headers = {};
    bool silent = false;  // reads the request and never answers
};

struct HttpRequest {
    QByteArray method, target;              // "GET", "/ws/2/release/?query=..."
    QHash<QByteArray, QByteArray> headers;  // names in lower case
    qint64 at = 0;                          // ms since the server started
};

class LocalHttpServer : public QTcpServer {
public:
    LocalHttpServer()
    {
        clock_.start();
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, this, [this, s] { read(s); });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(serverPort()); }
    void route(const QByteArray& prefix, HttpReply reply) { routes_[prefix] = std::move(reply); }

    std::vector<HttpRequest> requests;

private:
    void read(QTcpSocket* s)
    {
        QByteArray& buffer = buffers_[s];
        buffer += s->readAll();
        const int end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        buffer.clear();
        HttpRequest r;
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        r.method = first.value(0);
        r.target = first.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const int colon = lines[i].indexOf(':');
            if (colon > 0)
                r.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
        }
        r.at = clock_.elapsed();
        requests.push_back(r);
        const QByteArray path = r.target.left(r.target.indexOf('?') < 0 ? r.target.size() : r.target.indexOf('?'));
        const HttpReply* reply = nullptr;
        for (const auto& [prefix, answer] : routes_)
            if (path.startsWith(prefix) && (!reply || prefix.size() > longest_))
                reply = &answer, longest_ = prefix.size();
        longest_ = 0;
        HttpReply notFound{404, "{}"};
        if (!reply)
            reply = &notFound;
        if (reply->silent)
            return;
        QByteArray head = "HTTP/1.1 " + QByteArray::number(reply->status) + " " +
                          (reply->status == 200 ? "OK" : "Error") + "\r\nContent-Type: " + reply->contentType +
                          "\r\nContent-Length: " + QByteArray::number(reply->body.size()) + "\r\nConnection: close\r\n";
        for (const auto& [name, value] : reply->headers)
            head += name + ": " + value + "\r\n";
        s->write(head + "\r\n" + reply->body);
        s->disconnectFromHost();
    }

    std::map<QByteArray, HttpReply> routes_;
    QHash<QTcpSocket*, QByteArray> buffers_;
    qsizetype longest_ = 0;
    QElapsedTimer clock_;
};
