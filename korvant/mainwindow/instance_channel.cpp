#include "instance_channel.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <unistd.h>

namespace skelvora {

namespace {
// A path, then a line end; the answer is "ok" and a line end.
constexpr qint64 kLongestPath = 8192;
}  // namespace

QString InstanceChannel::NameFor(const std::string& registryPath)
{
    const QByteArray profile =
        QCryptographicHash::hash(QByteArray::fromStdString(registryPath), QCryptographicHash::Sha1).toHex().left(12);
    // The user's own runtime folder where there is one; else the temporary
    // folder, with the user in the name and the socket for the user alone.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString base = "skelvora-korvant-" + QString::number(getuid()) + "-" + QString::fromLatin1(profile);
    return runtime.isEmpty() || !QDir(runtime).exists() ? base : runtime + "/" + base;
}

InstanceChannel::InstanceChannel(QString name, QObject* parent)
    : QObject(parent), name_(std::move(name)), server_(new QLocalServer(this))
{
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, [this] { take(); });
}

InstanceChannel::~InstanceChannel()
{
    server_->close();
}

bool InstanceChannel::HandOver(const QString& name, const QString& path, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(path.toUtf8() + '\n');
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    while (!socket.canReadLine())
        if (!socket.waitForReadyRead(timeoutMs))
            return false;
    return socket.readLine().trimmed() == "ok";
}

bool InstanceChannel::Listen()
{
    // Someone answers there: that program keeps the channel. (Listening
    // would quietly take it over, socket options replace what is there.)
    QLocalSocket probe;
    probe.connectToServer(name_);
    if (probe.waitForConnected(500))
        return false;
    QLocalServer::removeServer(name_);
    return server_->listen(name_);
}

void InstanceChannel::take()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) {
                // Whatever sends no line end within a path's length is no program of ours.
                if (socket->bytesAvailable() > kLongestPath)
                    socket->abort();
                return;
            }
            const QString path = QString::fromUtf8(socket->readLine(kLongestPath)).trimmed();
            socket->write("ok\n");
            socket->flush();
            socket->disconnectFromServer();
            // Opened after the sender was answered: a save question may take its time.
            if (!path.isEmpty() && onFile)
                QTimer::singleShot(0, this, [this, path] { onFile(path); });
        });
    }
}

}  // namespace skelvora
