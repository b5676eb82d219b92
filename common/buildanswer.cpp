/*
 * Parses the setup server's "N,F" build answer into a BuildCheck. Each field must be a plain
 * signed integer; an unreadable or non-positive N leaves both flags false.
 */
#include "common/buildanswer.h"

namespace qev {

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
    // The text, not the digits, is parsed, so "-5" gives -5, and as an N it counts as not
    // positive.
    const int value = text.toInt(&ok);
    return ok ? value : -1;
}

BuildCheck EvaluateBuildAnswer(QByteArrayView body, int ownBuild) {
    BuildCheck result;
    const qsizetype comma = body.indexOf(',');
    const QByteArrayView newest = comma < 0 ? body : body.first(comma);
    int flag = -1;
    if (comma >= 0) {
        QByteArrayView rest = body.sliced(comma + 1);
        const qsizetype second = rest.indexOf(',');
        // Only the text up to a second comma is the flag, so "120,1,x" is mandatory; with no comma
        // the flag stays -1 and the update is not mandatory.
        flag = BuildAnswerField(second < 0 ? rest : rest.first(second));
    }
    const int n = BuildAnswerField(newest);
    if (n > 0) {
        result.mandatory = flag == 1;
        result.newer = ownBuild < n;
    }
    return result;
}

} // namespace qev
