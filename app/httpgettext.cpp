/*
 * Runs one bounded GET on its own QNetworkAccessManager, pumping the nested wait until the reply
 * finishes or timeoutMs passes. Bytes are collected as they arrive, so a reply growing past
 * maxBytes is aborted early instead of read in full. Every failure path returns an empty array, so
 * an empty body and a failure look the same.
 */
#include "app/httpgettext.h"

#include "common/pumpwait.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <memory>

namespace qev {

QByteArray HttpGetText(const QUrl& url, HttpGetLimits limits) {
    const QString scheme = url.scheme().toLower();
    // Invalid URLs and any scheme other than http or https are refused before a network object
    // exists.
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    QNetworkAccessManager http;
    // No proxy, no HTTP/2, redirects not followed (a 3xx then fails the 200 check), and the cache
    // bypassed.
    http.setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("QEV http client"));
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setTransferTimeout(limits.timeoutMs);

    // The reply lives no longer than this call, whatever ran inside the wait.
    std::unique_ptr<QNetworkReply> reply(http.get(request));
    QByteArray body;
    bool tooLarge = false;
    // With the default 64 KiB cap, a 70000-byte body is aborted on the first readyRead that takes
    // the total past 65536.
    QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), [&] {
        body += reply->readAll();
        if (body.size() > limits.maxBytes) {
            tooLarge = true;
            reply->abort();
        }
    });
    // A server that accepts and never answers must not hold the start: the wait has its own end.
    const bool finished = PumpWait([&reply] { return reply->isFinished(); }, limits.timeoutMs);
    if (!finished)
        reply->abort();
    // Disconnecting the handler keeps later signals from appending to body or touching these
    // locals.
    reply->disconnect();
    if (!finished || tooLarge || reply->error() != QNetworkReply::NoError)
        return {};
    if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
        return {};
    // Bytes still buffered when the reply finished without a last readyRead are read here, then
    // checked against the cap again.
    body += reply->readAll();
    if (body.size() > limits.maxBytes)
        return {};
    return body;
}

} // namespace qev
