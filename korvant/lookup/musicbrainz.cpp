#include "disc_id.h"
#include "sources.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrlQuery>

namespace skelvora {

namespace {

// MusicBrainz's names of a medium, as the record dialog's media types.
int MediaTypeOfFormat(const QString& format)
{
    if (format.contains(QLatin1String("Vinyl")))
        return 7;  // LP
    if (format.contains(QLatin1String("Cassette")))
        return 6;
    if (format == QLatin1String("Digital Media"))
        return 8;  // MP3 album
    if (format == QLatin1String("VCD"))
        return 1;
    if (format.startsWith(QLatin1String("DVD")))
        return 2;
    if (format == QLatin1String("VHS"))
        return 3;
    if (format.contains(QLatin1String("CD")))
        return 4;  // audio CD, also "Enhanced CD", "HDCD", ...
    return -1;
}

// A text as one Lucene phrase: its quotes and backslashes escaped.
QString Phrase(const QString& text)
{
    QString out = text.simplified();
    out.replace(u'\\', QLatin1String("\\\\")).replace(u'"', QLatin1String("\\\""));
    return u'"' + out + u'"';
}

class MusicBrainz : public LookupSource {
public:
    explicit MusicBrainz(const LookupServers& servers) : servers_(servers) {}

    QString Name() const override { return QStringLiteral("MusicBrainz"); }
    bool Offers(LookupBy) const override { return true; }
    bool Serves(int mediaType) const override { return mediaType == 4 || mediaType >= 6; }
    int Interval() const override { return 1000; }

    QNetworkRequest Request(const LookupQuery& query) const override
    {
        QUrl url;
        QUrlQuery q;
        if (query.By == LookupBy::DiscId) {
            // The disc's ID, and its table of contents for a disc MusicBrainz
            // does not know by ID yet: releases of the same length then.
            const auto toc = ParseToc(query.Text);
            const QString id = toc ? DiscIdOf(*toc) : QStringLiteral("-");
            url = Below(servers_.MusicBrainz, "/ws/2/discid/" + id);
            if (toc)
                q.addQueryItem(QStringLiteral("toc"), TocText(*toc).replace(u' ', u'+'));
            q.addQueryItem(QStringLiteral("inc"), QStringLiteral("artist-credits"));
        } else {
            url = Below(servers_.MusicBrainz, QStringLiteral("/ws/2/release/"));
            const QString field =
                query.By == LookupBy::Barcode ? QStringLiteral("barcode:") : QStringLiteral("release:");
            q.addQueryItem(QStringLiteral("query"), field + Phrase(query.Text));
            q.addQueryItem(QStringLiteral("limit"), QStringLiteral("25"));
        }
        q.addQueryItem(QStringLiteral("fmt"), QStringLiteral("json"));
        url.setQuery(q);
        return QNetworkRequest(url);
    }

    std::vector<LookupMatch> Matches(const QByteArray& body) const override
    {
        std::vector<LookupMatch> out;
        for (const QJsonValue& v : ListIn(body, "releases")) {
            const QJsonObject release = v.toObject();
            LookupMatch m;
            m.Title = release.value(QLatin1String("title")).toString();
            if (m.Title.isEmpty())
                continue;
            for (const QJsonValue& credit : release.value(QLatin1String("artist-credit")).toArray())
                m.OriginalTitle += credit.toObject().value(QLatin1String("name")).toString() +
                                   credit.toObject().value(QLatin1String("joinphrase")).toString();
            m.Year = release.value(QLatin1String("date")).toString().left(4);
            const QJsonArray media = release.value(QLatin1String("media")).toArray();
            if (!media.isEmpty()) {
                m.Format = media.first().toObject().value(QLatin1String("format")).toString();
                m.MediaType = MediaTypeOfFormat(m.Format);
                if (media.size() > 1)
                    m.Format = QString::number(media.size()) + u'\u00d7' + m.Format;
            }
            // A release's ID names its cover's address: a UUID and nothing else.
            static const QRegularExpression uuid(QStringLiteral("^[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}$"));
            const QString id = release.value(QLatin1String("id")).toString();
            if (uuid.match(id).hasMatch()) {
                m.Cover = Below(servers_.CoverArt, "/release/" + id + "/front-250");
            }
            out.push_back(std::move(m));
        }
        return out;
    }

private:
    LookupServers servers_;
};

}  // namespace

std::unique_ptr<LookupSource> MakeMusicBrainz(const LookupServers& servers)
{
    return std::make_unique<MusicBrainz>(servers);
}

}  // namespace skelvora
