#pragma once

#include <QByteArray>
#include <QUrl>

namespace qev {

// One plain GET with the program's user agent "QEV http client", waited for in the nested loop
// so the window keeps painting. The body comes back only for status 200 within the limits; any
// other status, a network error, a body over the cap or a server that does not finish in time
// all give an empty result.
struct HttpGetLimits {
    int timeoutMs = 5000;
    qint64 maxBytes = 64 * 1024;
};

QByteArray HttpGetText(const QUrl& url, HttpGetLimits limits = {});

} // namespace qev
