#pragma once
// Sends the lookups and fetches the covers, one search at a time, without
// blocking the window: a search can be cancelled, ends after a time limit,
// keeps each source's least interval between requests and a server's
// Retry-After, and reads no answer larger than kLookupReplyLimit. Every
// failure becomes one message that names the source and the cause.
#include "lookup_source.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace skelvora {

constexpr qint64 kLookupReplyLimit = 5 * 1024 * 1024;

class LookupClient : public QObject {
    Q_OBJECT
public:
    explicit LookupClient(QObject* parent = nullptr);
    ~LookupClient() override;

    // The time a request may take, 15 seconds unless set.
    void setTimeout(int milliseconds) { timeout_ = milliseconds; }
    int timeout() const { return timeout_; }

    // Starts a search; a search still running is cancelled first. The source
    // must outlive the search.
    void search(const LookupSource& source, const LookupQuery& query);
    // Ends the search and the cover downloads, without a message.
    void cancel();
    bool busy() const { return searching_; }

    // Fetches a match's small picture; a picture that cannot be had is left
    // out without a word.
    void fetchCover(int index, const QUrl& url);

signals:
    // The source's limit holds the search back this many seconds.
    void waiting(int seconds);
    void found(const std::vector<skelvora::LookupMatch>& matches);
    void failed(const QString& message);
    void coverArrived(int index, const QImage& image);

private:
    void send();
    void finish(QNetworkReply* reply);
    void fail(const QString& message);
    void stopSearch();
    void sendNextCover();
    qint64 now() const;

    QNetworkAccessManager* net_;
    QTimer* delay_;     // the source's interval or its Retry-After
    QTimer* deadline_;  // the search's time limit
    int timeout_ = 15000;
    bool searching_ = false;
    const LookupSource* source_ = nullptr;
    LookupQuery query_;
    QPointer<QNetworkReply> reply_;
    // The earliest moment (ms of a steady clock) each source may be asked again.
    QHash<QString, qint64> notBefore_;
    struct CoverJob {
        int index;
        QUrl url;
    };
    std::vector<CoverJob> covers_;
    QPointer<QNetworkReply> coverReply_;
};

}  // namespace skelvora
