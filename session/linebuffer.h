#pragma once

#include <QByteArray>

namespace qev {

// Received bytes waiting for their CR. A line longer than the limit is dropped alone (the whole
// lines received with it stay; what comes after it starts afresh), so a peer that never sends a
// CR cannot grow memory without bound and one overlong line costs no other.
class LineBuffer {
public:
    explicit LineBuffer(qsizetype limit = 65536)
        : m_limit(limit) {}

    // Appends bytes; false when a partial line overran the limit and was dropped.
    bool Append(QByteArrayView bytes);
    // Cuts off the text before the first CR (and the CR); false when no whole line is buffered.
    bool TakeLine(QByteArray& line);
    // Cuts off every whole line, each followed by its CR; empty when none is buffered.
    QByteArray TakeComplete();
    void Clear() {
        m_data.clear();
        m_head = 0;
    }
    qsizetype Size() const { return m_data.size() - m_head; }

private:
    qsizetype m_limit;
    QByteArray m_data;
    // Where the untaken bytes start: lines are taken by moving it, so cutting a burst of many
    // lines costs each line its own length, not the whole buffer's.
    qsizetype m_head = 0;
};

} // namespace qev
