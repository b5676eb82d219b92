#include "session/linebuffer.h"

namespace qev {

bool LineBuffer::Append(QByteArrayView bytes) {
    if (m_head > 0) {
        m_data.remove(0, m_head);
        m_head = 0;
    }
    m_data.append(bytes);
    const qsizetype lastCr = m_data.lastIndexOf('\r');
    if (m_data.size() - (lastCr + 1) > m_limit) {
        // Only the overlong line goes; the whole lines before it stay.
        m_data.truncate(lastCr + 1);
        return false;
    }
    return true;
}

bool LineBuffer::TakeLine(QByteArray& line) {
    for (;;) {
        const qsizetype cr = m_data.indexOf('\r', m_head);
        if (cr < 0)
            return false;
        const qsizetype from = m_head;
        m_head = cr + 1;
        // A whole line over the limit that came in one read is dropped alone.
        const bool overlong = cr - from > m_limit;
        if (!overlong)
            line = m_data.sliced(from, cr - from);
        if (m_head == m_data.size()) {
            m_data.clear();
            m_head = 0;
        }
        if (!overlong)
            return true;
    }
}

QByteArray LineBuffer::TakeComplete() {
    QByteArray complete;
    QByteArray line;
    while (TakeLine(line))
        complete.append(line).append('\r');
    return complete;
}

} // namespace qev
