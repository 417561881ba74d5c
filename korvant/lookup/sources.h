#pragma once
// The online sources Korvant can fill an item from.
#include "lookup_source.h"

#include <QJsonArray>

#include <memory>

namespace skelvora {

// Where the sources are; the tests point them at a server of their own.
struct LookupServers {
    QUrl MusicBrainz{QStringLiteral("https://musicbrainz.org")};
    QUrl CoverArt{QStringLiteral("https://coverartarchive.org")};
    QUrl Tmdb{QStringLiteral("https://api.themoviedb.org")};
    QUrl TmdbImages{QStringLiteral("https://image.tmdb.org")};
};

// MusicBrainz's web service (version 2, JSON, no key) for records: by title,
// barcode or disc; covers from the Cover Art Archive. One request a second.
std::unique_ptr<LookupSource> MakeMusicBrainz(const LookupServers& servers);

// TMDb (API version 3) for films, by title, with the user's own API key.
std::unique_ptr<LookupSource> MakeTmdb(const LookupServers& servers, const QString& apiKey);

}  // namespace skelvora

namespace skelvora {

// The address of path on a server, whether its base ends in "/" or not.
QUrl Below(const QUrl& base, const QString& path);

// The list a JSON answer holds under key; throws LookupError when the body
// is no JSON or holds no such list.
QJsonArray ListIn(const QByteArray& body, const char* key);

}  // namespace skelvora
