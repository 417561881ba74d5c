#pragma once
#include <QObject>
#include <QString>
#include <functional>

class QLocalServer;

namespace skelvora {

// A file named to a later start of the program goes to the one already
// running, which opens it as File > Open would (with its save question): a
// file manager's double click then opens the file in the window the user
// has, not in a second one. Only the same user's programs of the same
// settings file reach each other.
class InstanceChannel : public QObject {
    Q_OBJECT
public:
    // The channel of this user's programs that keep their settings in registryPath.
    static QString NameFor(const std::string& registryPath);

    explicit InstanceChannel(QString name, QObject* parent = nullptr);
    ~InstanceChannel() override;

    // Hands path to the program listening on name; false when none took it
    // within the time (none runs, or it does not answer).
    static bool HandOver(const QString& name, const QString& path, int timeoutMs = 3000);
    // Listens for the files of later starts. A channel left behind by a
    // program that ended without closing it is taken over; false when
    // another program listens already (or nothing can listen here).
    bool Listen();

    // Runs for each file handed over, after its sender was answered.
    std::function<void(const QString& path)> onFile;

private:
    void take();
    QString name_;
    QLocalServer* server_;
};

}  // namespace skelvora
