#include "streamcheck.h"

#include <QString>
#include <QtEndian>
#include <cmath>

namespace qev {

namespace {

double correlate(const QVector<qint16>& ref, qsizetype from, const QVector<qint16>& rec, qsizetype at,
                 qsizetype n) {
    double xy = 0, xx = 0, yy = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const double x = ref.value(from + i);
        const qsizetype j = at + i;
        const double y = j >= 0 && j < rec.size() ? rec[j] : 0;
        xy += x * y;
        xx += x * x;
        yy += y * y;
    }
    return xx > 0 && yy > 0 ? xy / std::sqrt(xx * yy) : 0;
}

// The offset (rec position - ref position) in [lo, hi] where the window matches best.
qsizetype bestOffset(const QVector<qint16>& ref, qsizetype from, const QVector<qint16>& rec, qsizetype n,
                     qsizetype lo, qsizetype hi, double& best) {
    qsizetype offset = lo;
    best = -2;
    for (qsizetype o = lo; o <= hi; ++o) {
        const double c = correlate(ref, from, rec, from + o, n);
        if (c > best) {
            best = c;
            offset = o;
        }
    }
    return offset;
}

// ref delayed by a fraction of a sample (windowed sinc), for a sound server whose resampling
// puts the stream between two recorded samples.
QVector<qint16> shifted(const QVector<qint16>& ref, double fraction) {
    constexpr int kTaps = 12;
    double taps[2 * kTaps + 1];
    for (int k = -kTaps; k <= kTaps; ++k) {
        const double x = k - fraction;
        const double sinc = std::abs(x) < 1e-9 ? 1 : std::sin(M_PI * x) / (M_PI * x);
        taps[k + kTaps] = sinc * (0.5 + 0.5 * std::cos(M_PI * x / (kTaps + 1)));
    }
    QVector<qint16> out(ref.size());
    for (qsizetype i = 0; i < ref.size(); ++i) {
        double v = 0;
        for (int k = -kTaps; k <= kTaps; ++k)
            v += taps[k + kTaps] * ref.value(i - k);
        out[i] = qint16(qBound(-32768.0, v, 32767.0));
    }
    return out;
}

} // namespace

QVector<qint16> SamplesOf(const QByteArray& pcm) {
    QVector<qint16> s(pcm.size() / 2);
    for (qsizetype i = 0; i < s.size(); ++i)
        s[i] = qFromLittleEndian<qint16>(pcm.constData() + 2 * i);
    return s;
}

StreamCheck CheckContinuity(const QVector<qint16>& reference, const QByteArray& recording, int rate,
                            int settleMs, int windowMs, int searchMs) {
    StreamCheck r;
    const QVector<qint16> rec = SamplesOf(recording);
    const qsizetype n = qsizetype(rate) * windowMs / 1000;
    const qsizetype first = qsizetype(rate) * settleMs / 1000;
    const qsizetype search = qsizetype(rate) * searchMs / 1000;
    if (reference.size() < first + n || rec.size() < n)
        return r;
    // The stream's place: found with a longer stretch, which nothing else in the recording resembles.
    const qsizetype longer = qMin<qsizetype>(reference.size() - first, 5 * n);
    double c = 0;
    r.lag = bestOffset(reference, first, rec, longer, -first, rec.size() - first - longer, c);
    r.complete = r.lag >= 0 && r.lag + reference.size() <= rec.size();
    // The reference at the fraction of a sample where the recording lies.
    QVector<qint16> ref = reference;
    double best = correlate(reference, 0, rec, r.lag, reference.size());
    for (double fraction : {-0.5, -0.375, -0.25, -0.125, 0.125, 0.25, 0.375, 0.5}) {
        QVector<qint16> s = shifted(reference, fraction);
        const double t = correlate(s, 0, rec, r.lag, s.size());
        if (t > best) {
            best = t;
            ref = std::move(s);
        }
    }
    r.correlation = best;
    // Each window where its neighbour lies, give or take a sample of drift; only when it no
    // longer matches there is it looked for further away, and found elsewhere it is a jump.
    qsizetype offset = r.lag;
    for (qsizetype from = first; from + n <= ref.size(); from += n) {
        ++r.windows;
        qsizetype here = bestOffset(ref, from, rec, n, offset - 2, offset + 2, c);
        if (c < 0.9) {
            double far = 0;
            const qsizetype elsewhere = bestOffset(ref, from, rec, n, offset - search, offset + search, far);
            if (far >= 0.9 && qAbs(elsewhere - offset) > 2) {
                ++r.jumps;
                r.jumpAtMs.append(int(from * 1000 / rate));
                r.jumpBy.append(offset - elsewhere);
                here = elsewhere;
            } else {
                here = offset; // garbled here: not intact, and no new place either
            }
        }
        offset = here;
        r.offsets.append(correlate(ref, from, rec, from + here, n) >= 0.9 ? here : -1);
        if (qAbs(offset - r.lag) <= 2 && correlate(ref, from, rec, from + offset, n) >= 0.95)
            ++r.intact;
    }
    return r;
}

QString StreamCheck::describe(int rate) const {
    QString s = QStringLiteral("lag %1 samples%6, correlation %2, %3 of %4 windows intact, %5 jumps")
                    .arg(lag)
                    .arg(correlation, 0, 'f', 4)
                    .arg(intact)
                    .arg(windows)
                    .arg(jumps)
                    .arg(complete ? QString() : QStringLiteral(" (the recording ends before the stream)"));
    for (int i = 0; i < jumpAtMs.size(); ++i)
        s += QStringLiteral("; at %1 ms by %2 samples (%3 ms)")
                 .arg(jumpAtMs[i])
                 .arg(jumpBy[i])
                 .arg(double(jumpBy[i]) * 1000 / rate, 0, 'f', 1);
    return s;
}

} // namespace qev
