#include "lookup_client.h"
#include "sources.h"

#include <QDateTime>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <chrono>
#include <utility>

#ifndef SKELVORA_VERSION
#define SKELVORA_VERSION "0"
#endif

namespace skelvora {

QByteArray LookupUserAgent()
{
    return QByteArrayLiteral("Korvant/" SKELVORA_VERSION " ( https://skelvora.example/ )");
}

namespace {

// Seconds from a Retry-After header: a number of seconds or an HTTP date.
int RetryAfterSeconds(const QByteArray& value)
{
    bool ok = false;
    const int seconds = value.trimmed().toInt(&ok);
    if (ok)
        return std::clamp(seconds, 0, 3600);
    const QDateTime when = QDateTime::fromString(QString::fromLatin1(value.trimmed()), Qt::RFC2822Date);
    if (when.isValid())
        return std::clamp(int(QDateTime::currentDateTimeUtc().secsTo(when)), 0, 3600);
    return 0;
}

QNetworkRequest Prepared(QNetworkRequest request)
{
    request.setHeader(QNetworkRequest::UserAgentHeader, LookupUserAgent());
    request.setRawHeader("Accept", "application/json");
    // A redirect may go to https, never from it to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    return request;
}

QString TooLargeText(const QString& source)
{
    return QStringLiteral("The answer of %1 is larger than 5 MiB and was not read.").arg(source);
}

// Reads at most the limit; false when the answer is larger.
bool WithinLimit(QNetworkReply* reply)
{
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > kLookupReplyLimit)
        return false;
    return reply->bytesAvailable() <= kLookupReplyLimit;
}

}  // namespace

LookupClient::LookupClient(QObject* parent)
    : QObject(parent), net_(new QNetworkAccessManager(this)), delay_(new QTimer(this)), deadline_(new QTimer(this))
{
    delay_->setSingleShot(true);
    // A coarse timer may end 5% early, and the limit is the server's rule.
    delay_->setTimerType(Qt::PreciseTimer);
    deadline_->setSingleShot(true);
    connect(delay_, &QTimer::timeout, this, &LookupClient::send);
    connect(deadline_, &QTimer::timeout, this, [this] {
        fail(QStringLiteral("%1 did not answer within %2 seconds. Try again later.")
                 .arg(source_->Name())
                 .arg(timeout_ / 1000.0));
    });
}

LookupClient::~LookupClient()
{
    cancel();
}

qint64 LookupClient::now() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void LookupClient::search(const LookupSource& source, const LookupQuery& query)
{
    cancel();
    source_ = &source;
    query_ = query;
    searching_ = true;
    const qint64 wait = notBefore_.value(source.Name(), 0) - now();
    if (wait > 0) {
        emit waiting(int((wait + 999) / 1000));
        delay_->start(int(wait));
    } else {
        send();
    }
}

void LookupClient::send()
{
    notBefore_[source_->Name()] = now() + source_->Interval();
    QNetworkReply* reply = net_->get(Prepared(source_->Request(query_)));
    reply_ = reply;
    // Read no further than the limit, as soon as the size is known or passed.
    auto tooLarge = [this, reply] {
        if (!WithinLimit(reply))
            fail(TooLargeText(source_->Name()));
    };
    connect(reply, &QNetworkReply::metaDataChanged, this, tooLarge);
    connect(reply, &QNetworkReply::readyRead, this, tooLarge);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finish(reply); });
    deadline_->start(timeout_);
}

void LookupClient::finish(QNetworkReply* reply)
{
    reply->deleteLater();
    if (reply != reply_)
        return;
    reply_ = nullptr;
    deadline_->stop();
    const QString name = source_->Name();
    // The interval counts from the answer too: the server saw the request
    // later than it was sent.
    notBefore_[name] = std::max(notBefore_.value(name), now() + source_->Interval());
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status == 429 || status == 503) {
        const int seconds = RetryAfterSeconds(reply->rawHeader("Retry-After"));
        notBefore_[name] = std::max(notBefore_.value(name), now() + seconds * 1000LL);
        fail(QStringLiteral("%1 is busy or is asked too often (HTTP %2). Try again in %3.")
                 .arg(name)
                 .arg(status)
                 .arg(seconds > 1 ? QStringLiteral("%1 seconds").arg(seconds) : QStringLiteral("a moment")));
        return;
    }
    if (status == 401) {
        fail(QStringLiteral("%1 refused the API key (HTTP 401). Check the key under Program > Settings, "
                            "\"Online lookup\".")
                 .arg(name));
        return;
    }
    if (status >= 400) {
        const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString().trimmed();
        fail(QStringLiteral("%1 answered with an error (HTTP %2).")
                 .arg(name, reason.isEmpty() ? QString::number(status) : QString::number(status) + u' ' + reason));
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        fail(QStringLiteral("Korvant could not reach %1: %2. Check the connection to the internet.")
                 .arg(name, reply->errorString()));
        return;
    }
    if (!WithinLimit(reply)) {
        fail(TooLargeText(name));
        return;
    }
    std::vector<LookupMatch> matches;
    try {
        matches = source_->Matches(reply->read(kLookupReplyLimit));
    } catch (const LookupError& e) {
        fail(QStringLiteral("The answer of %1 could not be read: %2.").arg(name, QString::fromStdString(e.what())));
        return;
    }
    searching_ = false;
    emit found(matches);
}

void LookupClient::fail(const QString& message)
{
    stopSearch();
    emit failed(message);
}

// The search's reply is let go before it is aborted: its "finished" then
// finds it is no longer the one waited for.
void LookupClient::stopSearch()
{
    delay_->stop();
    deadline_->stop();
    searching_ = false;
    if (QNetworkReply* reply = std::exchange(reply_, nullptr))
        reply->abort();
}

void LookupClient::cancel()
{
    stopSearch();
    covers_.clear();
    if (QNetworkReply* reply = std::exchange(coverReply_, nullptr))
        reply->abort();
}

void LookupClient::fetchCover(int index, const QUrl& url)
{
    if (!url.isValid())
        return;
    covers_.push_back({index, url});
    if (!coverReply_)
        sendNextCover();
}

// One cover at a time: a page of matches asks no server for 25 at once.
void LookupClient::sendNextCover()
{
    if (covers_.empty())
        return;
    const CoverJob job = covers_.front();
    covers_.erase(covers_.begin());
    QNetworkRequest request = Prepared(QNetworkRequest(job.url));
    request.setRawHeader("Accept", "image/*");
    request.setTransferTimeout(timeout_);
    QNetworkReply* reply = net_->get(request);
    coverReply_ = reply;
    auto tooLarge = [reply] {
        if (!WithinLimit(reply))
            reply->abort();
    };
    connect(reply, &QNetworkReply::metaDataChanged, this, tooLarge);
    connect(reply, &QNetworkReply::readyRead, this, tooLarge);
    connect(reply, &QNetworkReply::finished, this, [this, reply, job] {
        reply->deleteLater();
        if (reply != coverReply_)
            return;
        coverReply_ = nullptr;
        QImage image;
        if (reply->error() == QNetworkReply::NoError && image.loadFromData(reply->read(kLookupReplyLimit)))
            emit coverArrived(job.index, image);
        sendNextCover();
    });
}

}  // namespace skelvora
