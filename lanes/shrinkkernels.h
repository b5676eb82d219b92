#pragma once

#include <QtGlobal>
#include <cstdint>
#include <vector>

// The arithmetic of area-averaging shrinks, on rows of 4-byte pixels. Each function has a
// portable form and, on x86-64 processors that have it, an AVX2 form; both give the same bytes.
namespace qev::shrink {

// At most this many source pixels (or rows) cover one output pixel (or row): shrinks up to 3x.
inline constexpr int MaxTaps = 4;

// For every output index along one axis: its first source index and MaxTaps weights.
struct Axis {
    std::vector<int> first;
    std::vector<uint16_t> weights; // MaxTaps per index; those of an index sum to `unit`
    std::vector<int> last;         // last source index with a weight
};

// Weights of each source index by the share of the output index's area it covers.
Axis MakeAxis(int source, int target, int unit);

enum class Kernel { Best, Portable };

// Whether Kernel::Best has a vector form on this processor. Without one, Qt's own scaling is
// faster than the portable loops, which stay as the reference the vector form is held to.
bool Accelerated();

// out[i] = sum over k < n of rows[k][i] * weights[k], for i < bytes (a multiple of 16). The
// weights sum to 256, so every sum fits 16 bits. Rows and out may be read or written up to the
// next multiple of 16.
void Vertical(Kernel kernel, const uchar* const* rows, const uint16_t* weights, int n, int bytes,
              uint16_t* out);

// One output row from the column sums `in` (4 lanes a pixel, values up to 255 * 256): every
// output pixel's channels are the weighted sums of its source pixels' (weights of 65535 in all,
// expanded to 4 lanes each), rounded to bytes, as 4-byte pixels in `rgb32` and as R, G, B
// bytes in `rgb888`. `in` is read up to MaxTaps pixels past the last first index.
void Horizontal(Kernel kernel, const uint16_t* in, const Axis& axis, const uint16_t* lanes, int width,
                uchar* rgb32, uchar* rgb888);

} // namespace qev::shrink
