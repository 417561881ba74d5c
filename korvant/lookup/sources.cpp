// What the sources share: addresses below a server's base, and the list a
// JSON answer holds.
#include "sources.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace skelvora {

QUrl Below(const QUrl& base, const QString& path)
{
    QUrl url = base;
    QString at = url.path();
    while (at.endsWith(u'/'))
        at.chop(1);
    url.setPath(at + path);
    return url;
}

QJsonArray ListIn(const QByteArray& body, const char* key)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        throw LookupError(error.errorString().toStdString());
    const QJsonValue list = doc.object().value(QLatin1String(key));
    if (!doc.isObject() || !list.isArray())
        throw LookupError(std::string("it holds no list of ") + key);
    return list.toArray();
}

}  // namespace skelvora
