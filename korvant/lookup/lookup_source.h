#pragma once
// What an online source of item details answers, and the small interface
// each source (MusicBrainz, TMDb, ...) keeps: it builds the request for a
// query and reads the matches out of the reply. Sending, waiting, limits and
// failures are the client's (lookup_client.h), the same for every source.
#include <QByteArray>
#include <QNetworkRequest>
#include <QString>
#include <QUrl>
#include <stdexcept>
#include <vector>

namespace skelvora {

enum class LookupBy { Title, Barcode, DiscId };

struct LookupQuery {
    LookupBy By = LookupBy::Title;
    // A title; the digits of a barcode; a disc's table of contents
    // ("first last lead-out offset...", as MusicBrainz writes it).
    QString Text;
};

// One item a source found.
struct LookupMatch {
    QString Title;
    QString OriginalTitle;  // a film's original title; a record's artist
    QString Year;
    QString Format;      // as the source names it: "CD", "12\" Vinyl", "Film"
    int MediaType = -1;  // ours, when the format names one
    QUrl Cover;          // a small picture, when the source has one
};

// A reply that is not the answer the source documents.
class LookupError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class LookupSource {
public:
    virtual ~LookupSource() = default;
    virtual QString Name() const = 0;
    virtual bool Offers(LookupBy by) const = 0;
    // Whether the source is the one for items of this media type.
    virtual bool Serves(int mediaType) const = 0;
    virtual QNetworkRequest Request(const LookupQuery& query) const = 0;
    // Throws LookupError when the body is not what the source answers.
    virtual std::vector<LookupMatch> Matches(const QByteArray& body) const = 0;
    // The least time between two requests to the source, in milliseconds.
    virtual int Interval() const { return 0; }
};

// "Korvant/1.2.0 ( https://skelvora.example/ )": who asks, as the services'
// rules want every request to say.
QByteArray LookupUserAgent();

}  // namespace skelvora
