#include "sources.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUrlQuery>

namespace skelvora {

namespace {

class Tmdb : public LookupSource {
public:
    Tmdb(const LookupServers& servers, const QString& key) : servers_(servers), key_(key) {}

    QString Name() const override { return QStringLiteral("TMDb"); }
    bool Offers(LookupBy by) const override { return by == LookupBy::Title; }
    // DivX CD, VideoCD, DVD and VHS.
    bool Serves(int mediaType) const override { return mediaType >= 0 && mediaType <= 3; }

    QNetworkRequest Request(const LookupQuery& query) const override
    {
        QUrl url = Below(servers_.Tmdb, QStringLiteral("/3/search/movie"));
        QUrlQuery q;
        q.addQueryItem(QStringLiteral("api_key"), key_);
        q.addQueryItem(QStringLiteral("query"), query.Text.simplified());
        q.addQueryItem(QStringLiteral("include_adult"), QStringLiteral("false"));
        url.setQuery(q);
        return QNetworkRequest(url);
    }

    std::vector<LookupMatch> Matches(const QByteArray& body) const override
    {
        std::vector<LookupMatch> out;
        for (const QJsonValue& v : ListIn(body, "results")) {
            const QJsonObject film = v.toObject();
            LookupMatch m;
            m.Title = film.value(QLatin1String("title")).toString();
            if (m.Title.isEmpty())
                continue;
            m.OriginalTitle = film.value(QLatin1String("original_title")).toString();
            m.Year = film.value(QLatin1String("release_date")).toString().left(4);
            m.Format = QStringLiteral("Film");
            const QString poster = film.value(QLatin1String("poster_path")).toString();
            // A path of its own, never a whole address: the picture comes from
            // TMDb's image server and nowhere else.
            if (poster.startsWith(u'/') && !poster.contains(QLatin1String(".."))) {
                m.Cover = Below(servers_.TmdbImages, "/t/p/w185" + poster);
            }
            out.push_back(std::move(m));
        }
        return out;
    }

private:
    LookupServers servers_;
    QString key_;
};

}  // namespace

std::unique_ptr<LookupSource> MakeTmdb(const LookupServers& servers, const QString& apiKey)
{
    return std::make_unique<Tmdb>(servers, apiKey);
}

}  // namespace skelvora
