#pragma once

#include "lanes/shrinkkernels.h"

#include <QImage>
#include <QSize>
#include <array>
#include <vector>

namespace qev {

// Shrinks a picture into a 24-bit image by area averaging, each output pixel the mean of the
// source area it covers (what Qt's smooth scaling does), in one pass over the source rows, so
// a decoder can hand them over one at a time while they are still in the cache.
class TAreaShrinker {
public:
    // Whether a picture of this size shrinks to that one here: each side the same or smaller,
    // by at most 3x.
    static bool Handles(QSize source, QSize target);

    // Writes into target (Format_RGB888, its size is the output size) row by row.
    TAreaShrinker(QSize source, QImage& target, shrink::Kernel kernel = shrink::Kernel::Best);

    // Where the next source row goes: source width Format_RGB32 pixels.
    uchar* NextRow() { return Ring(m_rows); }

    // Takes the row written at NextRow(). When it completes an output row, writes that row into
    // the target and, when given, as Format_RGB32 pixels to rgb32, and returns true.
    bool RowFilled(uchar* rgb32 = nullptr);

    bool Finished() const { return m_done == m_target.height(); }

private:
    // libjpeg-turbo writes rows that start on a 32-byte boundary with non-temporal stores,
    // which leave them out of the cache just before they are read here; rows start off it.
    static constexpr int Misalign = 4;
    uchar* Ring(int row) { return m_ring[size_t(row & (shrink::MaxTaps - 1))].data() + Misalign; }

    QSize m_source;
    QImage& m_target;
    shrink::Kernel m_kernel;
    shrink::Axis m_across;
    shrink::Axis m_down;
    std::vector<uint16_t> m_lanes; // horizontal weights, 4 lanes each
    std::array<std::vector<uchar>, shrink::MaxTaps> m_ring;
    std::vector<uint16_t> m_column; // one output row's column sums
    std::vector<uchar> m_out;       // an output row when the caller wants none
    int m_rows = 0;                 // source rows taken
    int m_done = 0;                 // output rows written
};

} // namespace qev
