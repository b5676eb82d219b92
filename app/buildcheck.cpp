#include "app/buildcheck.h"

#include "app/httpgettext.h"
#include "common/versioninfo.h"

namespace qev {

int OwnBuildNumber() {
    return BuildAnswerField(VersionPart(3).toLatin1());
}

int BuildAnswerField(QByteArrayView text) {
    QByteArrayView digits = text;
    if (!digits.isEmpty() && (digits.front() == '-' || digits.front() == '+'))
        digits = digits.sliced(1);
    // Nine digits at most keep the value inside an int.
    if (digits.isEmpty() || digits.size() > 9)
        return -1;
    for (const char c : digits)
        if (c < '0' || c > '9')
            return -1;
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : -1;
}

BuildCheck EvaluateBuildAnswer(const QByteArray& body, int ownBuild) {
    BuildCheck result;
    const qsizetype comma = body.indexOf(',');
    const QByteArrayView newest = comma < 0 ? QByteArrayView(body) : QByteArrayView(body).first(comma);
    QByteArrayView flag;
    if (comma >= 0) {
        flag = QByteArrayView(body).sliced(comma + 1);
        const qsizetype second = flag.indexOf(',');
        if (second >= 0)
            flag = flag.first(second);
    }
    const int n = BuildAnswerField(newest);
    const int f = comma < 0 ? -1 : BuildAnswerField(flag);
    if (n > 0) {
        result.mandatory = f == 1;
        result.newer = ownBuild < n;
    }
    return result;
}

BuildCheck CheckNewBuild(const QUrl& url, int ownBuild) {
    if (ownBuild < 0)
        return {};
    return EvaluateBuildAnswer(HttpGetText(url), ownBuild);
}

} // namespace qev
