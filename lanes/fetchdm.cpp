#include "lanes/fetchdm.h"

#include "common/clock.h"
#include "lanes/jpegdecoder.h"
#include "lanes/lotrecord.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSaveFile>
#include <algorithm>
#include <utility>

namespace qev {

namespace {

const QByteArray kAccept = QByteArrayLiteral("image/png, image/jpeg, image/gif, */*");

// The picture extension comes from the site information: only a short ".abc" form may become
// part of a file name, anything else (a path, a separator) is dropped.
QString SafeExtension(const QString& extension) {
    static const QRegularExpression safe(QStringLiteral("^\\.[A-Za-z0-9]{1,8}$"));
    return safe.match(extension).hasMatch() ? extension : QString();
}

bool IsHttpAddress(const QUrl& address) {
    const QString scheme = address.scheme().toLower();
    return address.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

bool HasExhNum(const TLotRecord& record) {
    return !record.Value("ExhNum").isEmpty();
}

} // namespace

TFetchDm::TFetchDm(const QString& cacheFolder, QObject* parent)
    : QObject(parent)
    , m_detailFolder(QDir(cacheFolder).filePath(QStringLiteral("shtmls")))
    , m_photoFolder(QDir(cacheFolder).filePath(QStringLiteral("imgs"))) {
    QDir().mkpath(m_detailFolder);
    QDir().mkpath(m_photoFolder);
    m_http.setProxy(QNetworkProxy::NoProxy);
    m_detail.isDetail = true;
    m_detail.maxBytes = MaxDetailBytes;
    m_detail.agent = QByteArrayLiteral("Details");
    m_photo.maxBytes = MaxPhotoBytes;
    m_photo.agent = QByteArrayLiteral("Images");
    m_poll.setInterval(PollIntervalMs);
    connect(&m_poll, &QTimer::timeout, this, &TFetchDm::TimeASyncTimer);
    m_poll.start();
}

TFetchDm::~TFetchDm() {
    m_poll.stop();
    CancelAll();
}

QString TFetchDm::DetailFileName(int site, int exhibit, int kind) const {
    return QDir(m_detailFolder).filePath(QString::asprintf("%d%5.5d%5.5d%d", m_lane, site, exhibit, kind));
}

QString TFetchDm::PhotoFileName(int site, int exhibit, const QString& extension, int kind) const {
    return QDir(m_photoFolder)
        .filePath(QString::asprintf("%d%5.5d%5.5d-%d", m_lane, site, exhibit, kind) +
                  SafeExtension(extension));
}

bool TFetchDm::IsDetailCached(int site, int exhibit, int kind) const {
    QFile file(DetailFileName(site, exhibit, kind));
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxDetailBytes)
        return false;
    const QByteArray bytes = file.read(MaxDetailBytes + 1);
    if (bytes.size() > MaxDetailBytes)
        return false;
    // Our detail files are scrambled as a whole, so the completeness mark is looked for in the
    // record as read as well as in plain lines.
    return HasExhNum(TLotRecord::FromPlain(bytes)) || HasExhNum(TLotRecord::FromScrambled(bytes));
}

bool TFetchDm::IsPhotoCached(int site, int exhibit, const QString& extension, int kind) const {
    return QFileInfo(PhotoFileName(site, exhibit, extension, kind)).isFile();
}

bool TFetchDm::QueueDetail(int site, int exhibit, int kind, const QUrl& address, int delay) {
    if (site == 0 || exhibit == 0)
        return true;
    if (IsDetailCached(site, exhibit, kind))
        return false;
    TDownloadItem item;
    item.kind = kind;
    item.site = site;
    item.exhibit = exhibit;
    item.address = address;
    item.delay = qMax(0, delay);
    item.fileName = DetailFileName(site, exhibit, kind);
    return Enqueue(m_detail, std::move(item));
}

bool TFetchDm::QueuePhoto(int site, int exhibit, int kind, const QString& extension, const QUrl& address,
                          int delay) {
    if (site == 0 || exhibit == 0)
        return true;
    if (IsPhotoCached(site, exhibit, extension, kind))
        return false;
    TDownloadItem item;
    item.kind = kind;
    item.site = site;
    item.exhibit = exhibit;
    item.address = address;
    item.delay = qMax(0, delay);
    item.fileName = PhotoFileName(site, exhibit, extension, kind);
    return Enqueue(m_photo, std::move(item));
}

bool TFetchDm::Enqueue(Queue& queue, TDownloadItem item) {
    const auto same = [&item](const TDownloadItem& queued) {
        return queued.IsLot(item.site, item.exhibit) && queued.kind == item.kind;
    };
    if (std::any_of(queue.waiting.begin(), queue.waiting.end(), same) ||
        std::any_of(queue.current.begin(), queue.current.end(),
                    [&same](const Transfer& transfer) { return same(transfer.item); }))
        return true;
    // Only plain web addresses are fetched: the address comes from the server.
    if (!IsHttpAddress(item.address))
        return true;
    queue.waiting.push_back(std::move(item));
    StartNext(queue);
    return true;
}

void TFetchDm::SetPriorityLot(int site, int exhibit) {
    m_prioritySite = site;
    m_priorityExhibit = exhibit;
    StartNext(m_detail);
    StartNext(m_photo);
}

bool TFetchDm::IsPriority(const TDownloadItem& item) const {
    return m_priorityExhibit != 0 && item.IsLot(m_prioritySite, m_priorityExhibit);
}

bool TFetchDm::MayStart(const Queue& queue, std::deque<TDownloadItem>::const_iterator it) const {
    // One item of a lot at a time, in queued order: the card is shown before the photo.
    const auto sameLot = [&it](const TDownloadItem& other) { return other.IsLot(it->site, it->exhibit); };
    if (std::any_of(queue.waiting.begin(), it, sameLot) ||
        std::any_of(queue.current.begin(), queue.current.end(),
                    [&sameLot](const Transfer& transfer) { return sameLot(transfer.item); }))
        return false;
    if (IsPriority(*it))
        return true;
    // The last place stays free for the lot on the block.
    const auto others =
        std::count_if(queue.current.begin(), queue.current.end(),
                      [this](const Transfer& transfer) { return !IsPriority(transfer.item); });
    return others < MaxCurrent - 1;
}

void TFetchDm::StartNext(Queue& queue) {
    // The lot on the block first, then the rest; each in queued order.
    for (const bool priority : {true, false}) {
        auto it = queue.waiting.begin();
        while (it != queue.waiting.end() && int(queue.current.size()) < MaxCurrent) {
            if (IsPriority(*it) != priority || !MayStart(queue, it)) {
                ++it;
                continue;
            }
            Transfer& transfer = queue.current.emplace_back();
            transfer.item = std::move(*it);
            it = queue.waiting.erase(it);
            transfer.item.nextTry = Clock::current().monotonicMs() + transfer.item.delay;
            WakeAt(transfer.item.delay);
        }
    }
}

void TFetchDm::WakeAt(int delayMs) {
    // Start as soon as the delay has passed instead of on the next poll tick; the poll stays
    // as the fallback.
    QTimer::singleShot(qMax(0, delayMs), this, &TFetchDm::TimeASyncTimer);
}

void TFetchDm::TimeASyncTimer() {
    Poll(m_detail);
    Poll(m_photo);
}

void TFetchDm::Poll(Queue& queue) {
    const qint64 now = Clock::current().monotonicMs();
    for (Transfer& transfer : queue.current) {
        if (!transfer.reply && now >= transfer.item.nextTry)
            Send(queue, transfer);
    }
}

void TFetchDm::Send(Queue& queue, Transfer& transfer) {
    QNetworkRequest request(transfer.item.address);
    request.setHeader(QNetworkRequest::UserAgentHeader, queue.agent);
    request.setRawHeader(QByteArrayLiteral("Accept"), kAccept);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setMaximumRedirectsAllowed(MaxRedirects);
    request.setTransferTimeout(m_transferTimeoutMs);

    transfer.body.clear();
    transfer.refused = false;
    QNetworkReply* reply = m_http.get(request);
    reply->setReadBufferSize(256 * 1024);
    transfer.reply = reply;
    // The handlers look their transfer up: it may have moved in the list or been dropped.
    connect(reply, &QNetworkReply::metaDataChanged, this, [&queue, reply] {
        const auto transfer = Find(queue, reply);
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (transfer != queue.current.end() && length.isValid() && length.toLongLong() > queue.maxBytes) {
            transfer->refused = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::readyRead, this, [this, &queue, reply] { OnReadyRead(queue, reply); });
    connect(reply, &QNetworkReply::finished, this, [this, &queue, reply] { OnFinished(queue, reply); });
}

std::vector<TFetchDm::Transfer>::iterator TFetchDm::Find(Queue& queue, const QNetworkReply* reply) {
    return std::find_if(queue.current.begin(), queue.current.end(),
                        [reply](const Transfer& transfer) { return transfer.reply == reply; });
}

void TFetchDm::OnReadyRead(Queue& queue, QNetworkReply* reply) {
    const auto transfer = Find(queue, reply);
    if (transfer == queue.current.end() || transfer->refused)
        return;
    transfer->body += reply->readAll();
    if (transfer->body.size() > queue.maxBytes) {
        transfer->refused = true;
        transfer->body.clear();
        reply->abort();
    }
}

bool TFetchDm::IsPicture(const QByteArray& body) {
    // The smallest scaled decode reads the whole picture at an eighth of its size.
    TJpegDecoder::Request request;
    request.atLeast = QSize(1, 1);
    return !body.isEmpty() && !TJpegDecoder().Decode(body, request).isNull();
}

bool TFetchDm::SaveBody(const QString& fileName, const QByteArray& body) {
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    // Written aside and renamed, so a half-written file never looks cached; a failed commit
    // removes what was written aside.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(body);
    return file.commit();
}

void TFetchDm::OnFinished(Queue& queue, QNetworkReply* reply) {
    reply->disconnect(this);
    reply->deleteLater();
    const auto it = Find(queue, reply);
    if (it == queue.current.end())
        return;
    Transfer& transfer = *it;
    if (!transfer.refused) {
        transfer.body += reply->readAll();
        if (transfer.body.size() > queue.maxBytes)
            transfer.refused = true;
    }
    transfer.reply = nullptr;
    const int httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray body = std::exchange(transfer.body, {});
    // A picture body that does not decode (empty, cut short, a page instead of the picture) is
    // not a picture: cached, it would stay silver for the session and never be asked for again.
    const bool answered = !transfer.refused && reply->error() == QNetworkReply::NoError &&
                          httpStatus == 200 && (queue.isDetail || IsPicture(body));

    // A body that cannot be cached is no better than no answer: the window would show a blank
    // record.
    int status = 200;
    if (!answered || !SaveBody(transfer.item.fileName, body)) {
        TDownloadItem& item = transfer.item;
        if (--item.attemptsLeft > 0) {
            item.nextTry = Clock::current().monotonicMs() + item.delay;
            WakeAt(item.delay);
            return;
        }
        status = (!transfer.refused && httpStatus > 0 && httpStatus != 200) ? httpStatus : StatusNoAnswer;
    }
    const TDownloadItem done = std::move(transfer.item);
    queue.current.erase(it);
    StartNext(queue);

    // Last: the handler may queue, cancel or even destroy this module.
    const DoneEvent handler = queue.isDetail ? OnDetailDone : OnPhotoDone;
    if (handler)
        handler(this, m_lane, done.kind, done.site, done.exhibit, status, done.fileName);
}

void TFetchDm::Drop(Queue& queue) {
    queue.waiting.clear();
    const std::vector<Transfer> current = std::exchange(queue.current, {});
    for (const Transfer& transfer : current) {
        if (QNetworkReply* reply = transfer.reply) {
            reply->disconnect(this);
            reply->abort();
            reply->deleteLater();
        }
    }
}

void TFetchDm::CancelAll() {
    Drop(m_detail);
    Drop(m_photo);
}

} // namespace qev
