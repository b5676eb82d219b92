#pragma once

#include "lanes/downloaditem.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <deque>
#include <functional>
#include <vector>

class QNetworkReply;

namespace qev {

// The download module of one lane: lot detail files and pictures into the cache folder, each
// item tried twice, a completion event per queue.
// Each queue runs up to MaxCurrent items at once and keeps one of those places for the lot on
// the block (SetPriorityLot): other lots never hold more than MaxCurrent - 1, so prefetches of
// later lots, even stalled ones, cannot keep that lot waiting; it starts after its own start
// delay. The lot on the block's items are picked first, the rest first in first out, and an
// item never starts while an earlier item of its own lot is current (card before photo).
// Requests are plain HTTP/1.1 GETs (no HTTP/2, no proxy, at most 5 redirections); bodies are
// capped and written aside then renamed, so a cached file is always a whole answer. A body
// that cannot be written counts as a failed attempt.
class TFetchDm : public QObject {
    Q_OBJECT
public:
    // Bodies above these sizes are refused: the download counts as failed and is not cached.
    static constexpr qint64 MaxDetailBytes = 1024 * 1024;
    static constexpr qint64 MaxPhotoBytes = 16 * 1024 * 1024;
    // Status reported for a download that ended without a usable HTTP answer (network error,
    // abort, stall, refused body).
    static constexpr int StatusNoAnswer = 0;
    static constexpr int PollIntervalMs = 100;
    static constexpr int MaxRedirects = 5;
    static constexpr int DefaultTransferTimeoutMs = 20'000;
    // Items current at once per queue, one place of them kept for the lot on the block.
    static constexpr int MaxCurrent = 2;

    using DoneEvent = std::function<void(TFetchDm* sender, int lane, int kind, int site, int exhibit,
                                         int status, const QString& fileName)>;

    // cacheFolder gets the subfolders "shtmls" (detail files) and "imgs" (pictures).
    explicit TFetchDm(const QString& cacheFolder, QObject* parent = nullptr);
    ~TFetchDm() override;

    void SetLaneIndex(int lane) { m_lane = lane; }
    int LaneIndex() const { return m_lane; }
    // A request that moves no bytes for this long fails (so a stalled server cannot hold a queue).
    void SetTransferTimeoutMs(int ms) { m_transferTimeoutMs = ms; }
    // The lot on the block for this lane (exhibit 0: none), said before its items are queued.
    // Items already current keep running; only what starts next follows the new lot.
    void SetPriorityLot(int site, int exhibit);

    QString DetailFileName(int site, int exhibit, int kind) const;
    QString PhotoFileName(int site, int exhibit, const QString& extension, int kind) const;
    bool IsDetailCached(int site, int exhibit, int kind) const;
    bool IsPhotoCached(int site, int exhibit, const QString& extension, int kind) const;

    // False when the file is cached already (nothing queued), true otherwise.
    bool QueueDetail(int site, int exhibit, int kind, const QUrl& address, int delay);
    bool QueuePhoto(int site, int exhibit, int kind, const QString& extension, const QUrl& address,
                    int delay);

    // Empties both queues and aborts the requests in flight; no event fires for them.
    void CancelAll();

    // The 100 ms poll: starts the requests of current items whose time has come.
    void TimeASyncTimer();

    // Items queued or current.
    int PendingDetails() const { return m_detail.Pending(); }
    int PendingPhotos() const { return m_photo.Pending(); }

    DoneEvent OnDetailDone;
    DoneEvent OnPhotoDone;

private:
    // A current item: waiting for its try, or with its request in flight.
    struct Transfer {
        TDownloadItem item;
        QPointer<QNetworkReply> reply;
        QByteArray body;
        bool refused = false;
    };

    struct Queue {
        std::deque<TDownloadItem> waiting;
        std::vector<Transfer> current; // in the order they became current
        qint64 maxBytes = 0;
        QByteArray agent;
        bool isDetail = false;

        int Pending() const { return int(waiting.size() + current.size()); }
    };

    bool Enqueue(Queue& queue, TDownloadItem item);
    bool IsPriority(const TDownloadItem& item) const;
    bool MayStart(const Queue& queue, std::deque<TDownloadItem>::const_iterator it) const;
    void StartNext(Queue& queue);
    void WakeAt(int delayMs);
    void Poll(Queue& queue);
    void Send(Queue& queue, Transfer& transfer);
    static std::vector<Transfer>::iterator Find(Queue& queue, const QNetworkReply* reply);
    void OnReadyRead(Queue& queue, QNetworkReply* reply);
    void OnFinished(Queue& queue, QNetworkReply* reply);
    void Drop(Queue& queue);
    static bool SaveBody(const QString& fileName, const QByteArray& body);
    // The body decodes as a picture.
    static bool IsPicture(const QByteArray& body);

    QString m_detailFolder;
    QString m_photoFolder;
    int m_lane = 0;
    int m_transferTimeoutMs = DefaultTransferTimeoutMs;
    int m_prioritySite = 0;
    int m_priorityExhibit = 0;
    QNetworkAccessManager m_http;
    QTimer m_poll;
    Queue m_detail;
    Queue m_photo;
};

} // namespace qev
