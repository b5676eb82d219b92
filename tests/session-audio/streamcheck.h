#pragma once

#include <QByteArray>
#include <QList>
#include <QVector>

namespace qev {

// How a recording of the live audio lines up with a continuous decode of the same stream: the
// offset at which each window of the reference lies in the recording. A constant offset means no
// sample was dropped or inserted; every change of it is a jump (a skip or a gap).
struct StreamCheck {
    qsizetype lag = -1;       // recording sample where reference sample 0 lies
    bool complete = false;    // the recording holds the whole stream from there
    double correlation = 0;   // of the whole reference against the recording at lag
    int windows = 0;          // windows compared (after the settling time)
    int intact = 0;           // of those, found at lag and matching (correlation >= 0.95)
    int jumps = 0;            // changes of a window's offset from the one before (beyond a sample)
    QList<int> jumpAtMs;      // reference time of each jump
    QList<qsizetype> jumpBy;  // its size in samples (> 0: audio skipped, < 0: inserted)
    QList<qsizetype> offsets; // per window: where it lies (recording sample - reference sample), -1 not found

    QString describe(int rate) const;
};

// ref and rec are 16-bit mono at rate. Windows of windowMs from settleMs on; each window is looked
// for within searchMs of the previous one's offset (the first one in the whole recording).
StreamCheck CheckContinuity(const QVector<qint16>& reference, const QByteArray& rec, int rate,
                            int settleMs = 200, int windowMs = 40, int searchMs = 60);

// 16-bit little-endian PCM as samples.
QVector<qint16> SamplesOf(const QByteArray& pcm);

} // namespace qev
