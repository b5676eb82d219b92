/*
 * Shrinks by feeding source rows into a ring of MaxTaps rows. When a row is the last one an output
 * row needs, it runs the vertical kernel over that row's span, then the horizontal kernel.
 */
#include "lanes/areashrinker.h"

namespace qev {

namespace {

// Kernels read and write whole 16-byte blocks; rows carry room for the last one.
constexpr int Slack = 16;

// Rounds a row of 4-byte pixels up to whole 16-byte blocks, so 5 pixels (20 bytes) take 32.
int RowBytes(int pixels) {
    return (pixels * 4 + Slack - 1) / Slack * Slack;
}

} // namespace

bool TAreaShrinker::Handles(QSize source, QSize target) {
    // For example, 300 to 100 fits, but 301 to 100 and 99 to 100 do not.
    const auto fits = [](int from, int to) { return to >= 1 && from >= to && from <= 3 * qint64(to); };
    return fits(source.width(), target.width()) && fits(source.height(), target.height());
}

TAreaShrinker::TAreaShrinker(QSize source, QImage& target, shrink::Kernel kernel)
    : m_source(source)
    , m_target(target)
    , m_kernel(kernel)
    , m_across(shrink::MakeAxis(source.width(), target.width(), 65535))
    , m_down(shrink::MakeAxis(source.height(), target.height(), 256))
    , m_column(size_t(RowBytes(source.width() + shrink::MaxTaps)), 0)
    , m_out(size_t(RowBytes(target.width())), 0) {
    Q_ASSERT(Handles(source, target.size()) && target.format() == QImage::Format_RGB888);
    const int width = target.width();
    m_lanes.resize(size_t(width) * shrink::MaxTaps * 4);
    for (size_t i = 0; i < m_lanes.size(); ++i)
        m_lanes[i] = m_across.weights[i / 4];
    for (std::vector<uchar>& row : m_ring)
        row.assign(size_t(RowBytes(source.width()) + Misalign), 0);
}

bool TAreaShrinker::RowFilled(uchar* rgb32) {
    const int row = m_rows++;
    // Rows past the last output row, or rows that do not close the current output row's span, are
    // only stored.
    if (m_done >= m_target.height() || m_down.last[size_t(m_done)] != row)
        return false;
    const int first = m_down.first[size_t(m_done)];
    const int taps = row - first + 1;
    std::array<const uchar*, shrink::MaxTaps> rows{};
    for (int k = 0; k < taps; ++k)
        rows[size_t(k)] = Ring(first + k);
    shrink::Vertical(m_kernel, rows.data(), &m_down.weights[size_t(m_done) * shrink::MaxTaps], taps,
                     RowBytes(m_source.width()), m_column.data());
    shrink::Horizontal(m_kernel, m_column.data(), m_across, m_lanes.data(), m_target.width(),
                       rgb32 ? rgb32 : m_out.data(), m_target.scanLine(m_done));
    ++m_done;
    return true;
}

} // namespace qev
